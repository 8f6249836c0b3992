// A library that test variants of the module depend on, exporting the four
// entry points under their names: a loader must take none of them for the
// module's own.
#include "host/module.h"

DLLCLBK VESSEL* ovcInit(VesselHandle /*vessel*/, int /*flight_model*/) { return nullptr; }
DLLCLBK void ovcExit(VESSEL* /*vessel*/) {}
DLLCLBK const char* ModuleDate() { return "Jan  1 2000"; }
DLLCLBK int GetModuleVersion() { return 0; }
