#pragma once
// Control and animator classes of the controls library are made by name from
// dialog files; the start-up registers them here, once the globals exist.
// Each group of controls has its own registration function, all called from
// GGlobal::StartUp next to each other.
class GClassRegistry;

void RegisterControlClasses();
void RegisterControlClasses(GClassRegistry& registry);
