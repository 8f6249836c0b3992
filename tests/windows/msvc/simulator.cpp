// The simulator functions the module imports, as the test host exports them
// under Microsoft's mangled names (see msvc/imports/). Each one records its
// call; the few with results answer from the world the checks set up.
#include "simulator.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace host {

// Every recording function appends here; checks clear it, drive the module, then read it in call
// order.
CallLog call_log;
int date2int_result = 0;
// The drag functions answer these two, and Reset leaves both as they are, so a value set by one
// check stays until a check sets it again.
double induced_drag = 0.0;
double wave_drag = 0.0;
// CreateAttachment hands these out front to back and each check sets or reads a port's child
// through them.
AttachmentObject ports[kPortCapacity];
int port_count = 0;
// Set only by RecordModuleExit, so a null here after a run means the module's exit function never
// reported.
HINSTANCE exit_function_module = nullptr;
namespace {
unsigned int meshes_added = 0;  // the ring's meshes, numbered from 0 as they come
}  // namespace

// Entries beyond count stay in memory, but CountOf and Find scan only the first count, so they are
// out of reach once count is zero.
void CallLog::Clear() {
  count = 0;
  overflowed = false;
}

// Compares names exactly with strcmp, so "VESSEL2::clbkDrawHUD" and "VESSEL3::clbkDrawHUD" count
// apart.
int CallLog::CountOf(const char* function) const {
  int found = 0;
  for (int i = 0; i < count; ++i) found += strcmp(calls[i].function, function) == 0 ? 1 : 0;
  return found;
}

// The pointer points into the log itself, so it stays meaningful only until a later Record reuses
// that entry.
const Call* CallLog::Find(const char* function) const {
  for (int i = 0; i < count; ++i) {
    if (strcmp(calls[i].function, function) == 0) return &calls[i];
  }
  return nullptr;
}

// Leaves induced_drag and wave_drag alone; everything else a check can set or observe goes back to
// empty, so the next AddMesh answers 0 and the next CreateAttachment hands out ports[0].
void Reset() {
  call_log.Clear();
  memset(ports, 0, sizeof ports);
  port_count = 0;
  meshes_added = 0;
  date2int_result = 0;
  exit_function_module = nullptr;
}

namespace {

// Integers, unsigned values and bools all reach this overload through conversion to double, so
// clbkNavMode(10, true) records 10 and 1. Numbers past the 24th are dropped.
void Add(Call& call, double number) {
  if (call.number_count < 24) call.numbers[call.number_count++] = number;
}
// A vector takes three number places, x, y, z, so a call with one vector and two doubles records
// five numbers.
void Add(Call& call, const VECTOR3& vector) {
  Add(call, vector.x);
  Add(call, vector.y);
  Add(call, vector.z);
}
// Pointers past the third are dropped, as numbers past the 24th are.
void Add(Call& call, const void* pointer) {
  if (call.pointer_count < 3) call.pointers[call.pointer_count++] = pointer;
}
// Each text overwrites the last, so a call with two texts keeps only the second; a 70-character
// text keeps its first 63 and a terminator.
void Add(Call& call, const char* text) {
  const size_t length = text == nullptr ? 0 : strlen(text);
  const size_t kept = length < sizeof call.text ? length : sizeof call.text - 1;
  memcpy(call.text, text, kept);
  call.text[kept] = '\0';
}
void Add(Call& call, AirfoilCoeffFunc coefficients) { call.coefficients = coefficients; }

// The comma fold adds the arguments strictly left to right, which keeps each kind in argument
// order; the returned entry lets a caller add more, as SetTouchdownPoints does.
template <typename... Arguments>
Call& Record(const char* function, const void* object, Arguments... arguments) {
  // A full log keeps overwriting its last entry and says so.
  call_log.overflowed = call_log.overflowed || call_log.count == CallLog::kCapacity;
  // Below capacity this takes the next entry and bumps count; from the 97th call on it reuses
  // entry 95, so count stays 96 and only the newest overflowing call survives.
  Call& call =
      call_log
          .calls[call_log.count < CallLog::kCapacity ? call_log.count++ : CallLog::kCapacity - 1];
  // Zeroing clears the counts, text and coefficients left by a call this entry held before.
  memset(&call, 0, sizeof call);
  call.function = function;
  call.object = object;
  (Add(call, arguments), ...);
  return call;
}

// Leaves the stack below the caller full of '#', as the simulator's own HUD
// drawing leaves it dirty: the module's texts, built there next, show
// whether they are terminated. Less than a page: a larger frame would need
// the stack probe, which this run-time does not carry.
[[gnu::noinline]] void FillTheStack() {
  // Volatile keeps the compiler from dropping a buffer nothing reads; 4000 bytes stays under one
  // 4096-byte page.
  volatile char filler[4000];
  for (volatile char& byte : filler) byte = '#';
}

}  // namespace

// Answers 0 as the previous colour; the colour is recorded as a number.
unsigned int RecordingSketchpad::SetTextColor(unsigned int colour) {
  Record("Sketchpad::SetTextColor", this, colour);
  return 0;
}

bool RecordingSketchpad::Text(int x, int y, const char* text, int len) {
  // The text as given, len characters; marked when the byte after them ends
  // no C string, as a surface that reads one would draw garbage.
  char shown[64] = {};
  // Clamps the copy to 0..63 characters so shown always ends in a terminator; a negative len
  // copies nothing.
  const int kept = len < 0 ? 0 : (len < 63 ? len : 63);
  memcpy(shown, text, static_cast<size_t>(kept));
  // Reads the byte just past the given characters. For "Hello" with len 5 followed by '#', shown
  // becomes "Hello [unterminated]"; from len 63 up only one byte is left, so the marker does not
  // fit.
  if (len >= 0 && text[len] != '\0') snprintf(shown + kept, sizeof shown - kept, " [unterminated]");
  // x, y and len go in as three numbers and shown as the text.
  Record("Sketchpad::Text", this, x, y, len, static_cast<const char*>(shown));
  return true;
}

}  // namespace host

using host::FillTheStack;
using host::Record;

// Test hooks for the module variants: their static initialiser and their
// exit function report here. ExitModule and opcDLLExit of the host itself
// must never be called: the module looks only among its own exports.
extern "C" __declspec(dllexport) void RecordStaticInitialiser() {
  // Recorded with a null object, since no vessel exists yet when it runs.
  Record("static initialiser", nullptr);
}
extern "C" __declspec(dllexport) void RecordModuleExit(HINSTANCE module) {
  // Kept apart from the log so a check can compare the handle even after later calls have filled
  // the log.
  host::exit_function_module = module;
  Record("module exit function", module);
}
extern "C" __declspec(dllexport) void ExitModule(HINSTANCE module) {
  // Recorded under names of their own, so a stray call into the host's copies shows in the log
  // instead of passing unseen.
  Record("host ExitModule", module);
}
extern "C" __declspec(dllexport) void opcDLLExit(HINSTANCE module) {
  Record("host opcDLLExit", module);
}

// Module support.
void InitLib(HINSTANCE module) { Record("InitLib", module); }
// The date is recorded as text and the answer is whatever the check put in date2int_result.
int Date2Int(char* date) {
  Record("Date2Int", nullptr, static_cast<const char*>(date));
  return host::date2int_result;
}

// Objects and scenarios.
double oapiGetMass(VesselHandle vessel) {
  Record("oapiGetMass", vessel);
  // The handle is dereferenced, so it must point at a VesselObject the check set up.
  return vessel->mass;
}
void oapiGetObjectName(VesselHandle vessel, char* name, int size) {
  Record("oapiGetObjectName", vessel, size);
  const size_t length = strlen(vessel->name);
  // Keeps at most size - 1 characters: name "Ring-Alpha" with size 8 gives "Ring-Al" and its
  // terminator. size must be at least 1.
  const size_t kept = length < static_cast<size_t>(size) ? length : static_cast<size_t>(size) - 1;
  memcpy(name, vessel->name, kept);
  name[kept] = '\0';
}
bool oapiReadScenario_nextline(void* scenario, char*& line) {
  auto* block = static_cast<host::Scenario*>(scenario);
  // Recorded before the end test, so the call that answers false is logged too.
  Record("oapiReadScenario_nextline", scenario);
  if (block->next == block->count) return false;
  // Hands out the block's own buffer, not a copy, and advances next; the call after the last line
  // answers false.
  line = block->lines[block->next++];
  return true;
}
void oapiWriteScenario_string(void* scenario, char* key, char* value) {
  char entry[64];
  // snprintf keeps at most 63 characters; key "NPLS" and value "7" give "NPLS=7".
  snprintf(entry, sizeof entry, "%s=%s", key, value);
  Record("oapiWriteScenario_string", scenario, static_cast<const char*>(entry));
}

// Drag terms: a known answer each.
double oapiGetInducedDrag(double cl, double aspect_ratio, double efficiency) {
  // The three terms go in as numbers and the answer comes from induced_drag, whatever the inputs.
  Record("oapiGetInducedDrag", nullptr, cl, aspect_ratio, efficiency);
  return host::induced_drag;
}
double oapiGetWaveDrag(double mach, double mach1, double mach2, double mach3, double cd_max) {
  Record("oapiGetWaveDrag", nullptr, mach, mach1, mach2, mach3, cd_max);
  return host::wave_drag;
}

// The vessel interface.
VESSEL::VESSEL(VesselHandle vessel, int flight_model)
    : vessel_(vessel), flight_model_(flight_model) {}
// Only the VESSEL3 constructor records, once, with the handle as a pointer and the flight model as
// a number.
VESSEL2::VESSEL2(VesselHandle vessel, int flight_model) : VESSEL(vessel, flight_model) {}
VESSEL3::VESSEL3(VesselHandle vessel, int flight_model) : VESSEL2(vessel, flight_model) {
  Record("VESSEL3::VESSEL3", this, static_cast<const void*>(vessel), flight_model);
}

// Each setter records its arguments only; nothing is stored on the vessel.
void VESSEL::SetSize(double size) const { Record("SetSize", this, size); }
void VESSEL::SetEmptyMass(double mass) const { Record("SetEmptyMass", this, mass); }
void VESSEL::SetPMI(const VECTOR3& pmi) const { Record("SetPMI", this, pmi); }
void VESSEL::SetCrossSections(const VECTOR3& cross_sections) const {
  Record("SetCrossSections", this, cross_sections);
}
void VESSEL::SetCW(double z_positive, double z_negative, double x, double y) const {
  Record("SetCW", this, z_positive, z_negative, x, y);
}
void VESSEL::SetRotDrag(const VECTOR3& rot_drag) const { Record("SetRotDrag", this, rot_drag); }
void VESSEL::SetTouchdownPoints(const TOUCHDOWNVTX* points, unsigned long count) const {
  host::Call& call = Record("SetTouchdownPoints", this);
  // At most three points, seven numbers each (position as three, then stiffness, damping, mu,
  // mu_lng), so 21 numbers fit under the 24 cap.
  for (unsigned long i = 0; i < count && i < 3; ++i) {
    host::Add(call, points[i].pos);
    host::Add(call, points[i].stiffness);
    host::Add(call, points[i].damping);
    host::Add(call, points[i].mu);
    host::Add(call, points[i].mu_lng);
  }
  // The count goes last even when more than three points are given: four points record 21 numbers
  // followed by 4.
  host::Add(call, static_cast<double>(count));
}
void VESSEL::SetCameraOffset(const VECTOR3& offset) const {
  Record("SetCameraOffset", this, offset);
}
unsigned int VESSEL::AddMesh(const char* name, const VECTOR3* offset) const {
  Record("AddMesh", this, name, static_cast<const void*>(offset));
  // Answers the counter and then bumps it, so the first mesh after Reset is 0 and the next is 1.
  return host::meshes_added++;
}
void VESSEL::SetMeshVisibilityMode(unsigned int mesh, unsigned short mode) const {
  Record("SetMeshVisibilityMode", this, mesh, mode);
}
AirfoilHandle VESSEL::CreateAirfoil3(AIRFOIL_ORIENTATION orientation, const VECTOR3& reference,
                                     AirfoilCoeffFunc coefficients, void* context, double chord,
                                     double area, double aspect_ratio) const {
  // The numbers come out as orientation, reference x, y, z, then chord, area and aspect ratio,
  // seven in all; the context is cast so it lands among the pointers.
  Record("CreateAirfoil3", this, static_cast<double>(orientation), reference, chord, area,
         aspect_ratio, coefficients, static_cast<const void*>(context));
  // Every call answers the same static object, so two airfoils share one handle.
  static AirfoilObject airfoil;
  return &airfoil;
}
AttachmentHandle VESSEL::CreateAttachment(bool to_parent, const VECTOR3& position,
                                          const VECTOR3& direction, const VECTOR3& rotation,
                                          const char* id, bool loose) const {
  // The port is chosen before recording so its address is in the call; after 32 ports the call
  // records and answers null.
  AttachmentObject* port =
      host::port_count < host::kPortCapacity ? &host::ports[host::port_count++] : nullptr;
  Record("CreateAttachment", this, to_parent, position, direction, rotation, id, loose,
         static_cast<const void*>(port));
  return port;
}
VesselHandle VESSEL::GetAttachmentStatus(AttachmentHandle attachment) const {
  Record("GetAttachmentStatus", this, static_cast<const void*>(attachment));
  // Dereferences the handle and answers whatever child the check, or DetachChild, left on the
  // port.
  return attachment->child;
}
bool VESSEL::DetachChild(AttachmentHandle attachment, double velocity) const {
  Record("DetachChild", this, static_cast<const void*>(attachment), velocity);
  // Clearing the child means a following GetAttachmentStatus on that port answers null; the answer
  // is always true.
  attachment->child = nullptr;
  return true;
}
void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
  // The line is recorded as text and the status as a pointer.
  Record("ParseScenarioLineEx", this, static_cast<const char*>(line), status);
}

// The defaults of the callback table, in its order: each records its name,
// its vessel and its arguments.
void VESSEL2::clbkDefineClass(void* config) { Record("VESSEL2::clbkDefineClass", this, config); }
void VESSEL2::clbkSaveState(void* scenario) { Record("VESSEL2::clbkSaveState", this, scenario); }
void VESSEL2::clbkLoadState(void* scenario, void* status) {
  Record("VESSEL2::clbkLoadState", this, scenario, status);
}
void VESSEL2::clbkSetStateEx(const void* status) {
  Record("VESSEL2::clbkSetStateEx", this, status);
}
void VESSEL2::clbkPostCreation() { Record("VESSEL2::clbkPostCreation", this); }
void VESSEL2::clbkFocusChanged(bool got_focus, void* new_focus, void* old_focus) {
  Record("VESSEL2::clbkFocusChanged", this, got_focus, new_focus, old_focus);
}
void VESSEL2::clbkStepBegin(double sim_time, double sim_step, double mjd) {
  Record("VESSEL2::clbkStepBegin", this, sim_time, sim_step, mjd);
}
void VESSEL2::clbkStepEnd(double sim_time, double sim_step, double mjd) {
  Record("VESSEL2::clbkStepEnd", this, sim_time, sim_step, mjd);
}
bool VESSEL2::clbkPlaybackEvent(double sim_time, double event_time, const char* event_type,
                                const char* event) {
  // Without its cast the event would bind to the text overload, a char pointer converting better
  // to const char* than to const void*, and overwrite event_type; as a pointer a check can compare
  // the very address it passed.
  Record("VESSEL2::clbkPlaybackEvent", this, sim_time, event_time, event_type,
         static_cast<const void*>(event));
  return false;
}
void VESSEL2::clbkVisualCreated(void* visual, int refcount) {
  Record("VESSEL2::clbkVisualCreated", this, visual, refcount);
}
void VESSEL2::clbkVisualDestroyed(void* visual, int refcount) {
  Record("VESSEL2::clbkVisualDestroyed", this, visual, refcount);
}
void VESSEL2::clbkDrawHUD(int mode, const HUDPAINTSPEC* spec, HDC hdc) {
  Record("VESSEL2::clbkDrawHUD", this, mode, static_cast<const void*>(spec),
         static_cast<const void*>(hdc));
}
void VESSEL2::clbkRCSMode(int mode) { Record("VESSEL2::clbkRCSMode", this, mode); }
void VESSEL2::clbkADCtrlMode(unsigned long mode) { Record("VESSEL2::clbkADCtrlMode", this, mode); }
void VESSEL2::clbkHUDMode(int mode) { Record("VESSEL2::clbkHUDMode", this, mode); }
void VESSEL2::clbkMFDMode(int mfd, int mode) { Record("VESSEL2::clbkMFDMode", this, mfd, mode); }
void VESSEL2::clbkNavMode(int mode, bool active) {
  Record("VESSEL2::clbkNavMode", this, mode, active);
}
void VESSEL2::clbkDockEvent(int dock, void* mate) {
  Record("VESSEL2::clbkDockEvent", this, dock, mate);
}
void VESSEL2::clbkAnimate(double sim_time) { Record("VESSEL2::clbkAnimate", this, sim_time); }
int VESSEL2::clbkConsumeDirectKey(char* keyboard_state) {
  // Cast so the key table is recorded as a pointer rather than copied as text.
  Record("VESSEL2::clbkConsumeDirectKey", this, static_cast<const void*>(keyboard_state));
  return 0;
}
int VESSEL2::clbkKeyEvent(int key, bool down, char* keyboard_state) {
  Record("VESSEL2::clbkKeyEvent", this, key, down, static_cast<const void*>(keyboard_state));
  return 0;
}
bool VESSEL2::clbkLoadGenericCockpit() {
  Record("VESSEL2::clbkLoadGenericCockpit", this);
  return false;
}
bool VESSEL2::clbkLoadPanel(int id) {
  Record("VESSEL2::clbkLoadPanel", this, id);
  return false;
}
bool VESSEL2::clbkPanelMouseEvent(int id, int event, int mx, int my) {
  Record("VESSEL2::clbkPanelMouseEvent", this, id, event, mx, my);
  return false;
}
bool VESSEL2::clbkPanelRedrawEvent(int id, int event, void* surface) {
  Record("VESSEL2::clbkPanelRedrawEvent", this, id, event, surface);
  return false;
}
bool VESSEL2::clbkLoadVC(int id) {
  Record("VESSEL2::clbkLoadVC", this, id);
  return false;
}
bool VESSEL2::clbkVCMouseEvent(int id, int event, VECTOR3& point) {
  // The point reference records as three numbers after id and event.
  Record("VESSEL2::clbkVCMouseEvent", this, id, event, point);
  return false;
}
bool VESSEL2::clbkVCRedrawEvent(int id, int event, void* surface) {
  Record("VESSEL2::clbkVCRedrawEvent", this, id, event, surface);
  return false;
}
bool VESSEL3::clbkPanelMouseEvent(int id, int event, int mx, int my, void* context) {
  Record("VESSEL3::clbkPanelMouseEvent", this, id, event, mx, my, context);
  return false;
}
bool VESSEL3::clbkPanelRedrawEvent(int id, int event, void* surface, void* context) {
  Record("VESSEL3::clbkPanelRedrawEvent", this, id, event, surface, context);
  return false;
}
int VESSEL3::clbkGeneric(int message, int prm, void* context) {
  Record("VESSEL3::clbkGeneric", this, message, prm, context);
  return 0;
}
bool VESSEL3::clbkLoadPanel2D(int id, void* panel, unsigned long viewport_width,
                              unsigned long viewport_height) {
  Record("VESSEL3::clbkLoadPanel2D", this, id, panel, viewport_width, viewport_height);
  return false;
}
bool VESSEL3::clbkDrawHUD(int mode, const HUDPAINTSPEC* spec, oapi::Sketchpad* skp) {
  Record("VESSEL3::clbkDrawHUD", this, mode, static_cast<const void*>(spec),
         static_cast<const void*>(skp));
  // Fills after recording and before returning, so the module's next frame lands on the '#' bytes.
  FillTheStack();
  return false;
}
void VESSEL3::clbkRenderHUD(int mode, const HUDPAINTSPEC* spec, void* texture) {
  Record("VESSEL3::clbkRenderHUD", this, mode, static_cast<const void*>(spec), texture);
}
void VESSEL3::clbkGetRadiationForce(const VECTOR3& mflux, VECTOR3& force, VECTOR3& point) {
  // The three vectors record as nine numbers; force and point are only read, so the caller's
  // values come back unchanged.
  Record("VESSEL3::clbkGetRadiationForce", this, mflux, force, point);
}
