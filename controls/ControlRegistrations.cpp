#include "controls/ControlRegistrations.h"

#include "gui/GClassRegistry.h"

void RegisterControlClasses() { RegisterControlClasses(GClassRegistry::Instance()); }

void RegisterControlClasses(GClassRegistry& /*registry*/) {}
