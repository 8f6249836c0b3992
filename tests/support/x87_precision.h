// The x87 control word, as a thread of the host may leave it: a graphics
// client lowers the precision to 24 bits, a process under wine starts with 64,
// and any code may change the rounding. x87 arithmetic follows both; the
// module's results must not: each is the one computed under 0x027f (53 bits,
// rounding to nearest). Read by every host's precision check, so that they
// set the same words over the same inputs.
#pragma once

namespace x87 {

// A control word as a caller may leave it.
struct CallerState {
  const char* id;    // part of a test's name
  const char* name;  // for messages
  unsigned short control_word;
};

// The state the module's results must be those of.
const CallerState kDoubleToNearest = {"DoubleToNearest", "53 bits, to nearest", 0x027f};
// The states the checks compare with it: the other precisions, the other
// roundings, and the precision exception unmasked (sin raises its flag on
// nearly every call: left set, it would fire at the caller's next x87
// instruction).
const CallerState kCallerStates[] = {
    {"Precision24", "24 bits, to nearest", 0x007f},
    {"Precision64", "64 bits, to nearest", 0x037f},
    {"RoundDown", "53 bits, rounding down", 0x067f},
    {"RoundUp", "53 bits, rounding up", 0x0a7f},
    {"RoundTowardZero", "53 bits, rounding toward zero", 0x0e7f},
    {"PrecisionExceptionUnmasked", "53 bits, to nearest, the precision exception unmasked", 0x025f},
};

// The status word's exception flags (invalid, denormal, zero divide,
// overflow, underflow, precision) and its summary bit.
const unsigned short kExceptionFlags = 0x00bf;

// HUD sizes: at the shift's edge (1821 / 2500 and 7284 / 10000 are the limit
// to the bit at 53 bits), just inside it, the worked sizes and a tiny one.
const int kHudSizes[][2] = {{2500, 1821}, {10000, 7284}, {2500, 1820}, {1024, 768},
                            {1280, 1024}, {1280, 800},   {1280, 720},  {7, 5}};
// Payload masses, each added to the ring's load in turn; none fits a float.
const double kPayloadMasses[] = {1234.5678, 0.1, 77.7};
// Mach numbers where the host's wave drag is off, rising and at its top.
// Where it falls it takes a square root: in the 32-bit MinGW host that is the
// run-time's x87 one, which would test the stand-in, not the module (which
// adds the host's terms as they come).
const double kMachs[] = {0.0, 0.9, 1.05};
// The drag sweep: kAngleSteps steps over -pi..pi and an eighth of the turn
// beyond either end, then angles far out, where the run-time's sine reduces
// its argument first (with 2 pi rounded to the precision, in x87).
const int kAngleSteps = 1440;
const int kFirstAngleStep = -kAngleSteps / 8;
const int kLastAngleStep = kAngleSteps + kAngleSteps / 8;
const double kFarAngles[] = {7.0, 1e6, -1e6, 1e300, -1.7976931348623157e308};
const int kSweepCount =
    kLastAngleStep - kFirstAngleStep + 1 + static_cast<int>(sizeof kFarAngles / sizeof(double));

// The sweep's angle of that index, from 0 to kSweepCount - 1.
inline double SweepAngle(int index) {
  const double pi = 3.141592653589793;
  const int step = kFirstAngleStep + index;
  if (step <= kLastAngleStep) return -pi + 2 * pi * step / kAngleSteps;
  return kFarAngles[step - kLastAngleStep - 1];
}

// Every point of the sweep on each airfoil of the ring's class, in order:
// visit(the airfoil's name, the airfoil, angle of attack, Mach number).
template <typename Vessel, typename Visit>
void ForEachSweepPoint(const Vessel& ring, const Visit& visit) {
  const char* const names[] = {"vertical", "horizontal"};
  int airfoil_index = 0;
  for (const auto& airfoil : ring.definition()->airfoils) {
    for (const double mach : kMachs) {
      for (int index = 0; index < kSweepCount; ++index) {
        visit(names[airfoil_index], *airfoil, SweepAngle(index), mach);
      }
    }
    ++airfoil_index;
  }
}

inline unsigned short ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

// A memory barrier too, so that the compiler keeps the calls made under the
// word between its loads.
inline void LoadControlWord(unsigned short word) {
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

inline unsigned short StatusWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstsw %0" : "=m"(word));
  return word;
}

inline void ClearExceptionFlags() { __asm__ volatile("fnclex" : : : "memory"); }

// Makes the call under the state's control word, with no exception flag
// set, then puts back the caller's; true when the call left the control word
// as it found it and no flag set. The flags are cleared before the caller's
// word goes back, so that one left set fires nowhere.
template <typename Call>
bool AtControlWord(const CallerState& state, Call call) {
  const unsigned short saved = ControlWord();
  ClearExceptionFlags();
  LoadControlWord(state.control_word);
  call();
  const bool kept = ControlWord() == state.control_word && (StatusWord() & kExceptionFlags) == 0;
  ClearExceptionFlags();
  LoadControlWord(saved);
  return kept;
}

}  // namespace x87
