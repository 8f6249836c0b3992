// A vessel module that is not the ring: a beacon with two payload points,
// one airfoil, a blink count that key B starts and stops, saved as
// "BLINKS n", and a HUD line. Built as it is, it passes every check of the
// validator; built with one FAULT_ macro, it has the one fault that macro
// names, for the check that must find it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/api.h"
#include "host/keys.h"
#include "host/module.h"

namespace {

const int kKeyB = OAPI_KEY_B;
char kBlinksKey[] = "BLINKS";
#if defined(FAULT_OPTIONAL_LINE)
char kLabelKey[] = "LABEL";
#endif

bool Control(const char* keyboard_state) {
  return KeyHeld(keyboard_state, OAPI_KEY_LCONTROL) || KeyHeld(keyboard_state, OAPI_KEY_RCONTROL);
}

#if defined(FAULT_LOAD_LEAK)
// Taken when the module loads and never given back; kept where the
// optimiser cannot see that nothing reads it.
int* volatile kept_at_load = new int[4];
#endif
#if defined(FAULT_OUTPUT_TO_LOG) || defined(FAULT_OUTPUT_INHERITED)
// The folder the test gives for the beacon's notes: BEACON_NOTES, or the
// current one.
std::string NotesFolder() {
  const char* folder = std::getenv("BEACON_NOTES");
  return folder != nullptr ? folder : ".";
}
#endif
#if defined(FAULT_OUTPUT_TO_LOG)
// Its standard output goes to a log of its own, as some modules' do.
std::FILE* const log = std::freopen((NotesFolder() + "/beacon.log").c_str(), "a", stdout);
#endif
#if defined(FAULT_OUTPUT_INHERITED)
// A helper started at load that keeps the module's output open and
// outlives the check unless something ends it; its process id in a file.
pid_t StartHelper() {
  char sleep[] = "sleep";
  char seconds[] = "300";
  char* arguments[] = {sleep, seconds, nullptr};
  pid_t helper = -1;
  posix_spawnp(&helper, "sleep", nullptr, nullptr, arguments, environ);
  const std::string notes = NotesFolder() + "/helper.pid";
  if (std::FILE* note = std::fopen(notes.c_str(), "w")) {
    std::fprintf(note, "%d\n", static_cast<int>(helper));
    std::fclose(note);
  }
  return helper;
}
const pid_t helper = StartHelper();
#endif
#if defined(FAULT_MALLOC_KEY_LEAK) || defined(FAULT_MALLOC_STEP)
// The C library's blocks: one lost on every key B, or one made anew on every
// step (the last goes with the vessel).
void* volatile c_block = nullptr;
#endif
#if defined(FAULT_ALIGNED_STEP)
// An over-aligned block made anew on every step; the last goes with the
// vessel.
struct alignas(64) Wide {
  double lanes[8];
};
Wide* volatile wide = nullptr;
#endif
#if defined(WITH_MODULE_HOOKS)
// A table set up when the module starts and given back when it ends: each
// once, before the first vessel and after the last.
int* start_table = nullptr;
#endif
#if defined(FAULT_MISSING_IMPORT)
// A simulator function the host does not have.
DLLCLBK void oapiBeaconBeyondTheHost();
#endif
#if defined(FAULT_DESCRIPTOR_LEAK)
const int kept_descriptor = open("/dev/null", O_RDONLY);
#endif
#if defined(FAULT_MAPPING_LEAK)
// A page of a file, which the system cannot join to a mapping beside it.
void* MapAPage() {
  const int file = open("/proc/self/exe", O_RDONLY);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, file, 0);
  close(file);
  return page;
}
void* const kept_mapping = MapAPage();
#endif
#if defined(FAULT_STEP_ALLOCATION)
// Allocated anew on every step; the last one goes with the vessel.
int* step_scratch = nullptr;
#endif
#if defined(FAULT_SHARED_STATIC)
// Every beacon's count in one place.
int shared_blinks = 0;
#endif

#if !defined(NO_EXTRAS)
void Coefficients(VESSEL* /*vessel*/, double aoa, double mach, double /*reynolds*/,
                  void* /*context*/, double* cl, double* cm, double* cd) {
  *cl = 0.5 * std::sin(2.0 * aoa);
  *cm = 0.0;
#if defined(FAULT_NONFINITE_COEFFICIENT)
  *cd = 0.02 / mach;
#else
  *cd = 0.02 + 0.01 * std::fabs(std::sin(aoa)) + (mach > 1.0 ? 0.01 : 0.0);
#if defined(FAULT_TRANSONIC_NAN)
  // A wave-drag term whose root turns negative just below Mach 1.
  if (mach > 0.9 && mach < 1.0) *cd += std::sqrt(0.9 - mach);
#endif
#endif
}
#endif

class Beacon final : public VESSEL3 {
 public:
  Beacon(VesselHandle vessel, int flight_model) : VESSEL3(vessel, flight_model) {}

  void clbkDefineClass(void* /*config*/) override {
    SetSize(2.0);
    SetEmptyMass(80.0);
    SetPMI({0.5, 0.5, 0.4});
    SetCrossSections({1.5, 1.5, 1.2});
#if defined(FAULT_CLASS_SETUP)
    const VECTOR3 up = {0.0, 2.0, 0.0};
#else
    const VECTOR3 up = {0.0, 1.0, 0.0};
#endif
    CreateAttachment(false, {0.0, 1.0, 0.0}, up, {0.0, 0.0, 1.0}, "TOP", false);
    CreateAttachment(false, {0.0, -1.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0}, "BOTTOM", false);
#if !defined(NO_EXTRAS)
    CreateAirfoil3(LIFT_VERTICAL, {0.0, 0.0, 0.0}, Coefficients, nullptr, 1.0, 1.5, 1.0);
#endif
  }

  void clbkSaveState(void* scenario) override {
    VESSEL2::clbkSaveState(scenario);
#if defined(FAULT_SAVE_ABORT_AFTER_SEVEN)
    // A table of seven entries, one a press of B, overrun at the eighth.
    if (presses_ >= 7) std::abort();
#endif
#if defined(FAULT_OPTIONAL_LINE)
    // Its label, written only once B has been pressed, or a label loaded.
    if (labelled_) oapiWriteScenario_string(scenario, kLabelKey, label_);
#endif
    char line[32];
#if defined(FAULT_ROUND_TRIP)
    // Whether the light blinks is saved, but never read back.
    std::snprintf(line, sizeof line, blinking_ ? "%d on" : "%d", Blinks());
#elif defined(FAULT_LINE_END_SAVED)
    // A Latin-1 label and a line end saved within the value, never read back.
    std::snprintf(line, sizeof line, blinking_ ? "%d \xE9t\xE9\nlit" : "%d", Blinks());
#else
    std::snprintf(line, sizeof line, "%d", Blinks());
#endif
    oapiWriteScenario_string(scenario, kBlinksKey, line);
  }

  void clbkLoadState(void* scenario, void* status) override {
    char* line = nullptr;
    while (oapiReadScenario_nextline(scenario, line)) {
#if defined(FAULT_RELOAD_HANG)
      // Its own "BLINKS 0" line, saved before any step, is never loaded.
      for (volatile bool waiting = std::strcmp(line, "BLINKS 0") == 0; waiting;) {
      }
#endif
#if defined(FAULT_OPTIONAL_LINE)
      // Copied into its buffer of 16 bytes, however long: a longer value
      // overruns it, as a strcpy would.
      if (std::strncmp(line, kLabelKey, sizeof kLabelKey - 1) == 0) {
        const char* value = line + sizeof kLabelKey;
        if (std::strlen(value) >= sizeof label_) std::raise(SIGSEGV);
        // NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.strcpy): the fault
        std::strcpy(label_, value);
        labelled_ = true;
        continue;
      }
#endif
      if (std::strncmp(line, kBlinksKey, sizeof kBlinksKey - 1) == 0) {
#if defined(FAULT_THROWS)
        const long value = std::stoi(line + sizeof kBlinksKey - 1);
#else
        const long value = std::strtol(line + sizeof kBlinksKey - 1, nullptr, 10);
#endif
#if defined(FAULT_HOSTILE_LINE)
        if (value > 1000000 || value < 0) std::raise(SIGSEGV);
#endif
        Blinks() = value > 0 && value < 1000000 ? static_cast<int>(value) : 0;
      } else {
        ParseScenarioLineEx(line, status);
      }
    }
  }

#if defined(FAULT_POST_CREATION_CRASH)
  // Looks for a vessel that is never there.
  void clbkPostCreation() override { std::raise(SIGSEGV); }
#endif
#if defined(FAULT_DIRECT_KEY_LEAK)
  // Keeps a block of every frame's keyboard, and loses it.
  int clbkConsumeDirectKey(char* keyboard_state) override {
    keyboard_copy = new char[OAPI_KEYSTATE_SIZE];
    std::memcpy(keyboard_copy, keyboard_state, OAPI_KEYSTATE_SIZE);
    return 0;
  }
#endif

  void clbkStepBegin(double /*sim_time*/, double /*sim_step*/, double /*mjd*/) override {
    if (blinking_) ++Blinks();
    SetEmptyMass(80.0 + (GetAttachmentStatus(nullptr) != nullptr ? 1.0 : 0.0));
#if defined(FAULT_STEP_ALLOCATION)
    delete step_scratch;
    step_scratch = new int(Blinks());
#endif
#if defined(FAULT_MALLOC_STEP)
    std::free(c_block);         // NOLINT(cppcoreguidelines-no-malloc): the fault
    c_block = std::malloc(32);  // NOLINT(cppcoreguidelines-no-malloc): the fault
#endif
#if defined(FAULT_ALIGNED_STEP)
    delete wide;
    wide = new Wide{};
#endif
#if defined(FAULT_ROUNDING_MODE)
    std::fesetround(FE_UPWARD);
#endif
  }

  int clbkKeyEvent(int key, bool down, char* keyboard_state) override {
    if (key != kKeyB || !down) return 0;
#if defined(FAULT_CLOSED_OUTPUT_HANG)
    close(STDOUT_FILENO);
#endif
#if defined(FAULT_MALLOC_KEY_LEAK)
    c_block = std::malloc(16);  // NOLINT(cppcoreguidelines-no-malloc): the fault
#endif
#if defined(WITH_KEY_TEXT)
    // A text made for the key and gone with it: no leak.
    const std::string said = "beacon: key " + std::to_string(key) + std::string(64, '.');
    if (said.size() < 10) return 0;
#endif
#if defined(FAULT_HANG) || defined(FAULT_CLOSED_OUTPUT_HANG)
    for (volatile bool waiting = true; waiting;) {
    }
#endif
#if defined(FAULT_KEY_CONTROL_WORD)
    // Ctrl+B sets the x87 unit to 24 bits and keeps it so.
    if (Control(keyboard_state)) {
      const unsigned short single = 0x007F;
      __asm__ volatile("fldcw %0" : : "m"(single));
    }
#endif
#if defined(FAULT_KEY_ANSWER)
    if (Control(keyboard_state)) return 2;
#else
    if (Control(keyboard_state)) return 0;
#endif
    blinking_ = !blinking_;
    ++presses_;
#if defined(FAULT_OPTIONAL_LINE)
    labelled_ = true;
#endif
    return 1;
  }

#if !defined(NO_EXTRAS)
  bool clbkDrawHUD(int mode, const HUDPAINTSPEC* spec, oapi::Sketchpad* sketchpad) override {
    VESSEL3::clbkDrawHUD(mode, spec, sketchpad);
#if defined(FAULT_HUD_ABORT)
    if (spec->W < 8) {
      std::fprintf(stderr, "beacon: a HUD %d pixels wide is too narrow\n", spec->W);
      std::abort();
    }
#endif
    char text[32];
    const int length = std::snprintf(text, sizeof text, "Blinks %d", Blinks());
#if defined(FAULT_HUD_OUTSIDE)
    sketchpad->Text(spec->W, spec->H / 2, text, length);
#else
    sketchpad->Text(spec->W / 2, spec->H / 2, text, length);
#endif
    return true;
  }
#endif

 private:
#if defined(FAULT_SHARED_STATIC)
  static int& Blinks() { return shared_blinks; }
#else
  int& Blinks() { return blinks_; }
  int blinks_ = 0;
#endif
  bool blinking_ = false;
  int presses_ = 0;
#if defined(FAULT_OPTIONAL_LINE)
  char label_[16] = "north";
  bool labelled_ = false;
#endif
#if defined(FAULT_DIRECT_KEY_LEAK)
  char* volatile keyboard_copy = nullptr;
#endif
};

}  // namespace

#if defined(WITH_MODULE_HOOKS)
DLLCLBK void InitModule(HINSTANCE /*module*/) {
  if (start_table != nullptr) std::abort();
  start_table = new int[4]{1, 2, 3, 4};
}

DLLCLBK void ExitModule(HINSTANCE /*module*/) {
  if (start_table == nullptr) std::abort();
  delete[] start_table;
  start_table = nullptr;
}
#endif

DLLCLBK VESSEL* ovcInit(VesselHandle vessel, int flight_model) {
#if defined(WITH_MODULE_HOOKS)
  if (start_table[3] != 4) return nullptr;
#endif
#if defined(FAULT_OUTPUT_TO_LOG)
  std::printf("beacon: a new vessel\n");
#endif
#if defined(FAULT_MISSING_IMPORT)
  oapiBeaconBeyondTheHost();
#endif
  return new (std::nothrow) Beacon(vessel, flight_model);
}

DLLCLBK void ovcExit(VESSEL* vessel) {
  delete static_cast<Beacon*>(vessel);
#if defined(FAULT_MALLOC_STEP)
  std::free(c_block);  // NOLINT(cppcoreguidelines-no-malloc): the fault's last block
  c_block = nullptr;
#endif
#if defined(FAULT_ALIGNED_STEP)
  delete wide;
  wide = nullptr;
#endif
#if defined(FAULT_STEP_ALLOCATION)
  delete step_scratch;
  step_scratch = nullptr;
#endif
}

DLLCLBK const char* ModuleDate() { return __DATE__; }

DLLCLBK int GetModuleVersion() { return 160828; }

#if defined(FAULT_EXTRA_EXPORT)
DLLCLBK int BeaconDebugLevel() { return 0; }
#endif
