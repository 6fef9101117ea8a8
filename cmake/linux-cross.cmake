# Cross-builds for Linux on another processor with Debian's cross compiler
# for the GNU triplet OSTRAND_TRIPLET (its first part names the processor),
# and runs what it builds under qemu-user's OSTRAND_QEMU. Each processor's
# preset sets the two.
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRAND_TRIPLET OSTRAND_QEMU)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${OSTRAND_TRIPLET}")
set(CMAKE_C_COMPILER ${OSTRAND_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OSTRAND_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${OSTRAND_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs linked dynamically find the processor's C library where Debian
# puts it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTRAND_QEMU} -L /usr/${OSTRAND_TRIPLET})
