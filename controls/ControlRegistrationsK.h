#pragma once
// Registers the clip storage, check box, animated static label, bitmap-font
// button look and text edit classes with the GUI class registry. A second call
// is refused harmlessly by the registry.
class GClassRegistry;

void RegisterControlClassesK();
void RegisterControlClassesK(GClassRegistry& registry);
