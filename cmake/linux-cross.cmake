# Cross-builds for Linux on the processor of arch/OSTRAND_ARCH with Debian's
# cross compiler for its GNU triplet, and runs what it builds under its
# qemu-user program. The cross preset sets OSTRAND_ARCH.
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRAND_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/arch.cmake)
arch_facts("${OSTRAND_ARCH}" cross_)
if(cross_gnu_type STREQUAL "")
  message(FATAL_ERROR "arch/ has no folder ${OSTRAND_ARCH} naming the GNU "
                      "triplet of its cross compiler")
endif()
arch_toolchain(${cross_gnu_type} "")
# Programs linked dynamically (the fuzz targets' replays, a folder's
# static=no) load the processor's C library and C++ runtime of the packages
# they were linked with (arch_runtime in arch.cmake): the archive's
# multiarch ones, installed where the processor's own system has them, in
# qemu-user's default root; or the cross compiler's copies, beneath
# /usr/TRIPLET. Loading the other would run a program linked with one
# version on the other's library.
if(cross_runtime STREQUAL "multiarch")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L /usr/${cross_gnu_type})
endif()
