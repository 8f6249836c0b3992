// The x87 unit's precision control, as a thread of the host may set it: a
// graphics client lowers it to 24 bits, and a process under wine starts with
// 64. x87 arithmetic rounds to it; the module's results must not depend on it.
// Read by every host's precision check, so they set the same precisions.
#pragma once

namespace x87 {

// The precision-control field of the control word, and its settings.
const unsigned short kPrecisionField = 0x0300;
struct Precision {
  const char* name;
  unsigned short setting;
};
const Precision kDoublePrecision = {"53 bits", 0x0200};
const Precision kOtherPrecisions[] = {{"24 bits", 0x0000}, {"64 bits", 0x0300}};

inline unsigned short ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void LoadControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// Makes the call with the precision set, then puts back the caller's.
template <typename Call>
void AtPrecision(const Precision& precision, Call call) {
  const unsigned short saved = ControlWord();
  LoadControlWord(static_cast<unsigned short>((saved & ~kPrecisionField) | precision.setting));
  call();
  LoadControlWord(saved);
}

}  // namespace x87
