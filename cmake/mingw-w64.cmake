# Cross-builds for Windows on the processor of arch/OSTRAND_ARCH with
# Debian's MinGW-w64 compiler (the POSIX threads variant) for its Windows
# triplet, and runs what it builds under Wine through tools/wine-run. A
# Windows preset names itself (OSTRAND_WINDOWS_PRESET), and the folder whose
# windows_preset it is gives the processor.
set(CMAKE_SYSTEM_NAME Windows)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRAND_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/arch.cmake)
if("${OSTRAND_ARCH}" STREQUAL "")
  arch_of_windows_preset(OSTRAND_ARCH "${OSTRAND_WINDOWS_PRESET}")
  set(OSTRAND_ARCH ${OSTRAND_ARCH} CACHE STRING "" FORCE)
endif()
arch_facts("${OSTRAND_ARCH}" cross_)
if(cross_windows_triplet STREQUAL "")
  message(FATAL_ERROR "arch/${OSTRAND_ARCH} has no Windows program")
endif()
arch_toolchain(${cross_windows_triplet} -posix)
set(CMAKE_RC_COMPILER ${cross_windows_triplet}-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")  # no DLL beyond those of Windows itself
