// The simulator's free functions that a vessel module calls. The simulator's
// executable exports them; a module leaves them undefined and the loader binds
// them when the module is opened. Unless said otherwise a module calls them on
// the simulation thread, from a callback, and the simulator reads the texts
// and buffers it is given during the call only.
#pragma once

#include "host/types.h"

// The vessel's current mass, kilograms: its empty mass and what it carries.
OAPIFUNC double oapiGetMass(VesselHandle vessel);
// Writes the vessel's name into name, a buffer of the module's of size
// characters: cut to size - 1 characters and always terminated; a size of 0
// or less writes nothing.
OAPIFUNC void oapiGetObjectName(VesselHandle vessel, char* name, int size);

// From clbkLoadState only, with its scenario handle: points line at the next
// line of the vessel's block and gives true, or gives false after the last.
// The line has no line end and is terminated; it lies in a buffer of the
// simulator's that the module may change up to its terminator, valid until
// the next call or until clbkLoadState returns.
OAPIFUNC bool oapiReadScenario_nextline(void* scenario, char*& line);
// From clbkSaveState only, with its scenario handle: adds the item key with
// its value to the vessel's block, after those written before; how it is laid
// out in the file is the simulator's business. Neither text is changed.
OAPIFUNC void oapiWriteScenario_string(void* scenario, char* key, char* value);

// For airfoil coefficient functions: the drag coefficient (no unit) that lift
// coefficient cl induces on a wing of that aspect ratio and span efficiency.
OAPIFUNC double oapiGetInducedDrag(double cl, double aspect_ratio, double efficiency);
// For airfoil coefficient functions: the wave drag coefficient (no unit) at
// Mach number mach, none below mach1, rising to cd_max by mach2, holding it to
// mach3 and falling off beyond.
OAPIFUNC double oapiGetWaveDrag(double mach, double mach1, double mach2, double mach3,
                                double cd_max);

// The module's load handler calls it once, with the module's own handle, when
// the system loads the module: after the module's statics have their values
// and before the simulator calls any of its entry points.
OAPIFUNC void InitLib(HINSTANCE module);
// A date "Mmm dd yyyy", as compilers write their build date, as a number that
// grows with the date; 0 for a text it cannot read.
OAPIFUNC int Date2Int(char* date);
