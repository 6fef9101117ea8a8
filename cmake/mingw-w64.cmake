# Cross-builds for Windows with Debian's MinGW-w64 compiler (the POSIX
# threads variant) for the triplet OSTRAND_TRIPLET, x86_64-w64-mingw32 or
# i686-w64-mingw32 (its first part names the processor), and runs what it
# builds under Wine through tools/wine-run. Each preset sets the triplet.
set(CMAKE_SYSTEM_NAME Windows)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRAND_TRIPLET)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${OSTRAND_TRIPLET}")
set(CMAKE_C_COMPILER ${OSTRAND_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTRAND_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTRAND_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OSTRAND_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")  # no DLL beyond those of Windows itself
