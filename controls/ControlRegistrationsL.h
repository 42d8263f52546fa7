#pragma once
// Registers the old control container, the slider bar and the group controls
// (radio groups, tab control) with their animators.
class GClassRegistry;

void RegisterControlClassesL(GClassRegistry& registry);
void RegisterControlClassesL();
