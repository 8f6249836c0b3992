// The caller's floating-point environment as a module must leave it: the
// SSE control bits (rounding, flush to zero, denormals as zero, exception
// masks) and, on x86, the x87 control word. Status flags are the callee's
// to raise, as the calling conventions say.
#pragma once

#include <string>
#include <vector>

namespace validate {

struct FpEnvironment {
  unsigned sse_control = 0;  // MXCSR's control bits
  unsigned x87_control = 0;  // 0 where there is no x87
  bool operator==(const FpEnvironment& other) const {
    return sse_control == other.sse_control && x87_control == other.x87_control;
  }
  bool operator!=(const FpEnvironment& other) const { return !(*this == other); }
};

// The environments of unusual callers the check calls from: each rounding
// direction, flush to zero, and x87 precisions of 24 and 64 bits.
const std::vector<FpEnvironment>& UnusualCallers();
FpEnvironment CurrentFpEnvironment();
void SetFpEnvironment(const FpEnvironment& environment);
// The environment as text, for a message.
std::string Describe(const FpEnvironment& environment);

}  // namespace validate
