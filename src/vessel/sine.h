// The C run-time's sine, as it computes at 53-bit precision rounding to
// nearest, whatever x87 control word the calling thread has left.
#pragma once

#include <cmath>

namespace airfoil {

#if defined(__i386__) || (defined(__x86_64__) && defined(__MINGW32__))

// These run-times compute sin in x87: every 32-bit one (msvcrt's rounds to
// the thread's precision), and mingw-w64's on x86_64 too (the fsin
// instruction, which follows the rounding). So the control word of whoever
// called the module, its precision and its rounding, would reach the drag.
// The call runs under 0x027f, 53 bits to nearest with every exception masked,
// and the caller's word goes back right after it. The angle passes through
// the first load and the sine through the second, so that the compiler keeps
// the call between them.
inline double Sine(double angle) {
  const unsigned short double_to_nearest = 0x027f;
  unsigned short caller = 0;
  __asm__ volatile("fnstcw %0" : "=m"(caller));
  __asm__ volatile("fldcw %1" : "+m"(angle) : "m"(double_to_nearest));
  double sine = std::sin(angle);
  __asm__ volatile("fldcw %1" : "+m"(sine) : "m"(caller));
  return sine;
}

#else

// Elsewhere (glibc, Microsoft's 64-bit run-time) sin computes in SSE2, which
// no x87 word reaches.
inline double Sine(double angle) { return std::sin(angle); }

#endif

}  // namespace airfoil
