// A vessel module's exports, as the simulator looks them up by name. The
// simulator calls them on its simulation thread, one at a time, between the
// module's load and unload notifications.
#pragma once

#include "host/vessel.h"

// A module's exports keep their plain names and stay visible however the rest
// of the module is built.
#define DLLCLBK extern "C" MODULE_EXPORT

// Called once for each new vessel of the module's class, before any of its
// callbacks; flight_model is the simulator's, for the VESSEL constructor.
// Gives the vessel's interface, which the module owns and the simulator holds
// until ovcExit, or null when the module cannot make one (no memory).
DLLCLBK VESSEL* ovcInit(VesselHandle vessel, int flight_model);
// Called once for each interface ovcInit gave, when its vessel is destroyed
// and after its last callback; the module frees it and the simulator never
// uses it again. Null does nothing. The vessel's attachments and the vessels
// on them stay the simulator's.
DLLCLBK void ovcExit(VESSEL* vessel);
// The module's build date, "Mmm dd yyyy": a terminated text of the module's
// that stays unchanged while the module is loaded, the same pointer on every
// call.
DLLCLBK const char* ModuleDate();
// The date of the simulator interface the module was built against, as
// Date2Int gives it.
DLLCLBK int GetModuleVersion();

// The entry points' types, for the lookup by name: ovcInit's,
using OvcInitFunction = VESSEL* (*)(VesselHandle, int);
// ovcExit's,
using OvcExitFunction = void (*)(VESSEL*);
// ModuleDate's
using ModuleDateFunction = const char* (*)();
// and GetModuleVersion's.
using GetModuleVersionFunction = int (*)();
