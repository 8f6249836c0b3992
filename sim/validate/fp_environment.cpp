#include "validate/fp_environment.h"

#include <cstdio>

namespace validate {

namespace {

// MXCSR's control bits: denormals as zero, the exception masks, rounding and
// flush to zero; the rest are status flags.
constexpr unsigned kSseControlBits = 0xFFC0;
// The x87 control word's defined bits: masks, precision and rounding.
constexpr unsigned kX87ControlBits = 0x1F3F;

}  // namespace

#if defined(__x86_64__) || defined(__i386__)

const std::vector<FpEnvironment>& UnusualCallers() {
  static const std::vector<FpEnvironment> callers = {
      {0x1F80 | 0x2000, 0x037F | 0x0400},  // round down; x87 64 bits, down
      {0x1F80 | 0x4000, 0x007F | 0x0800},  // round up; x87 24 bits, up
      {0x1F80 | 0x6000, 0x027F | 0x0C00},  // toward zero; x87 53 bits, toward zero
      {0x1F80 | 0x8040, 0x007F},           // flush to zero, denormals as zero; x87 24 bits
  };
  return callers;
}

FpEnvironment CurrentFpEnvironment() {
  unsigned sse = 0;
  unsigned short x87 = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  __asm__ volatile("fnstcw %0" : "=m"(x87));
  return {sse & kSseControlBits, x87 & kX87ControlBits};
}

void SetFpEnvironment(const FpEnvironment& environment) {
  unsigned sse = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  sse = (sse & ~kSseControlBits) | environment.sse_control;
  const auto x87 = static_cast<unsigned short>(environment.x87_control | 0x0040);
  __asm__ volatile("ldmxcsr %0" : : "m"(sse));
  __asm__ volatile("fldcw %0" : : "m"(x87));
}

#else

const std::vector<FpEnvironment>& UnusualCallers() {
  static const std::vector<FpEnvironment> none;
  return none;
}
FpEnvironment CurrentFpEnvironment() { return {}; }
void SetFpEnvironment(const FpEnvironment& /*environment*/) {}

#endif

std::string Describe(const FpEnvironment& environment) {
  char text[64];
  std::snprintf(text, sizeof text, "SSE control 0x%04X, x87 control 0x%04X",
                environment.sse_control, environment.x87_control);
  return text;
}

}  // namespace validate
