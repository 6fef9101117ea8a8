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
# Where a program linked dynamically finds the processor's libraries is
# arch_runtime's to say (arch.cmake), once it knows which it links.
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu})
