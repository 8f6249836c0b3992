# Cross build for Windows with MinGW-w64. VANTREL_MINGW_ARCH picks the target:
# x86_64 (the default; its tests run under wine) or i686 (built and linked
# only: running it needs 32-bit wine). The -posix compilers are the ones whose
# standard library has std::mutex and std::thread, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT VANTREL_MINGW_ARCH)
  set(VANTREL_MINGW_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${VANTREL_MINGW_ARCH})
set(mingw ${VANTREL_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_OBJDUMP ${mingw}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 32-bit code computes in SSE2, as the simulator's own compiler has it do:
# x87 arithmetic rounds to whatever precision the calling thread has set.
if(VANTREL_MINGW_ARCH STREQUAL "i686")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()

# Every program and module carries its C++ run-time inside: no MinGW DLLs to
# ship beside it or to find on wine's path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
