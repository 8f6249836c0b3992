// The operating system as the simulator interface and its modules see it: the
// handle of a loaded module, the device context of the old drawing interface,
// the loader's notifications and its lookup of an export by name. On Windows
// these are the platform's own; elsewhere stand-ins of the same shape, served
// by the module's platform file.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A module's own exports, and the simulator functions that the executable
// hosting modules exports to them (building the host defines
// VANTREL_HOST_EXPORTS; a module imports them through the host's import
// library).
#define MODULE_EXPORT __declspec(dllexport)
#ifdef VANTREL_HOST_EXPORTS
#define OAPIFUNC __declspec(dllexport)
#else
#define OAPIFUNC
#endif

#else

// The handle of a loaded module: its load base address. The system owns it;
// it stays valid from the load notification to the unload notification.
struct ModuleInstance;
using HINSTANCE = ModuleInstance*;
// A device context of the old drawing interface: modules only pass it on.
struct DeviceContext;
using HDC = DeviceContext*;

// Why the loader notifies a module; a module answers each with success.
enum : unsigned long {
  DLL_PROCESS_DETACH = 0,  // unloaded: the last notification, before the run-time shuts down
  DLL_PROCESS_ATTACH = 1,  // loaded: the first, once the module's statics have their values
  DLL_THREAD_ATTACH = 2,   // a thread of the process started
  DLL_THREAD_DETACH = 3,   // a thread of the process ends
};

// An export found by name, to be converted to the type its caller knows.
using FARPROC = void (*)();

// The export of that name among the given module's own exports, or null: a
// function of that name in the executable or another library does not count.
// name is read during the call only; callable from the load handler on.
FARPROC GetProcAddress(HINSTANCE module, const char* name);

// The executable exports its whole dynamic symbol table to the modules it
// loads, so the simulator's functions need no mark of their own.
#define MODULE_EXPORT __attribute__((visibility("default")))
#define OAPIFUNC

#endif
