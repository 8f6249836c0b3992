// The C run-time's sine, as it computes at 53-bit precision rounding to
// nearest, whatever x87 control word the calling thread has left.
#pragma once

#include <cmath>

namespace airfoil {

#if (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__i386__) || (defined(__x86_64__) && defined(__MINGW32__)))

// These run-times compute sin in x87: every 32-bit one (msvcrt's rounds to
// the thread's precision), and mingw-w64's on x86_64 too (the fsin
// instruction, which follows the rounding). So the control word of whoever
// called the module, its precision and its rounding, would reach the drag.
// The call runs under 0x027f, 53 bits to nearest with every exception masked;
// then the caller's whole x87 environment goes back, its control word and its
// status word: the flags sin raised (precision, nearly always) are not left
// set to fire at the caller's next x87 instruction. The angle passes through
// the load of the module's word and the sine through the restore, so that
// the compiler keeps the call between them; the sine is in memory by then,
// so the x87 stack is empty, as the restored tags say.
inline double Sine(double angle) {
  const unsigned short double_to_nearest = 0x027f;
  struct {
    unsigned char bytes[28];  // fnstenv's: control, status and tag words, last instruction
  } caller{};
  __asm__ volatile("fnstenv %0" : "=m"(caller));
  __asm__ volatile("fldcw %1" : "+m"(angle) : "m"(double_to_nearest));
  double sine = std::sin(angle);
  __asm__ volatile("fldenv %1" : "+m"(sine) : "m"(caller));
  return sine;
}

#elif defined(__i386__) || defined(_M_IX86)

#error \
    "32-bit x86: the C run-time's sin computes in x87 and needs the control word guard, which is written for GNU-style inline assembly"

#else

// Elsewhere (glibc, Microsoft's 64-bit run-time) sin computes in SSE2, which
// no x87 word reaches.
inline double Sine(double angle) { return std::sin(angle); }

#endif

}  // namespace airfoil
