# The target processor's facts, from its folder of arch/ (one folder per
# Debian architecture) as tools/arch, their one reader, gives them: every
# fact of every folder, the generic value where a folder has none
# (arch_NAME_KEY; arch_generic_KEY for a processor without a folder).
# Included by the toolchain files, before the compiler is known, and by the
# top-level CMakeLists.txt.
include_guard(GLOBAL)
set(OSTRAND_ARCH_ROOT ${CMAKE_CURRENT_LIST_DIR}/../arch)
cmake_path(NORMAL_PATH OSTRAND_ARCH_ROOT)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/arch cmake
                OUTPUT_VARIABLE arch_code COMMAND_ERROR_IS_FATAL ANY)
cmake_language(EVAL CODE "${arch_code}")
# A changed fact, or a new folder, configures the build again.
file(GLOB arch_confs CONFIGURE_DEPENDS ${OSTRAND_ARCH_ROOT}/*/target.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arch_confs}
             ${CMAKE_CURRENT_LIST_DIR}/../tools/arch)

# arch_facts(ARCH PREFIX): sets PREFIX<key> for every key of ARCH; a
# processor without a folder takes arch/generic's.
function(arch_facts arch prefix)
  if(NOT arch IN_LIST OSTRAND_ARCHES)
    set(arch generic)
  endif()
  foreach(key IN LISTS OSTRAND_ARCH_KEYS)
    set(${prefix}${key} "${arch_${arch}_${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

# arch_of_windows_preset(VAR PRESET): the architecture whose folder names
# PRESET its Windows preset.
function(arch_of_windows_preset var preset)
  foreach(arch IN LISTS OSTRAND_ARCHES)
    if(arch_${arch}_windows_preset STREQUAL preset)
      set(${var} ${arch} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no folder of arch/ has windows_preset=${preset}: use "
                      "a Windows preset, or set OSTRAND_ARCH")
endfunction()

# arch_toolchain(TRIPLET SUFFIX): cross-compiles with Debian's compilers
# TRIPLET-gcc and TRIPLET-g++ (each followed by SUFFIX), finding libraries,
# headers and packages beneath /usr/TRIPLET alone. For the toolchain files.
macro(arch_toolchain triplet suffix)
  string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${triplet}")
  set(CMAKE_C_COMPILER ${triplet}-gcc${suffix})
  set(CMAKE_CXX_COMPILER ${triplet}-g++${suffix})
  set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  foreach(kind LIBRARY INCLUDE PACKAGE)
    set(CMAKE_FIND_ROOT_PATH_MODE_${kind} ONLY)
  endforeach()
endmacro()

# arch_sources(VAR FILE...): the path of each FILE for the target
# processor: its own folder's, else its base folder's, else generic's.
function(arch_sources var)
  set(paths)
  foreach(name IN LISTS ARGN)
    set(found)
    foreach(folder ${OSTRAND_ARCH} ${arch_base} generic)
      if(folder AND EXISTS ${OSTRAND_ARCH_ROOT}/${folder}/${name})
        set(found ${OSTRAND_ARCH_ROOT}/${folder}/${name})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "arch/${OSTRAND_ARCH} has no ${name}, nor has its "
                          "base folder or arch/generic")
    endif()
    list(APPEND paths ${found})
  endforeach()
  set(${var} ${paths} PARENT_SCOPE)
endfunction()

# Which folder a native build is for, when OSTRAND_ARCH does not say: the
# one whose multiarch triplet the compiler uses; where the compiler names
# none (Windows), the one whose GNU triplet names the processor (as uname
# -m does); else generic: a processor without a folder builds with
# arch/generic's defaults. (x86_64 names both amd64 and x32: the multiarch
# triplet tells them apart.)
function(arch_of_this_machine var)
  set(by_processor)
  foreach(arch IN LISTS OSTRAND_ARCHES)
    set(multiarch "${arch_${arch}_multiarch}")
    if(multiarch STREQUAL "")
      set(multiarch "${arch_${arch}_gnu_type}")
    endif()
    if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL multiarch)
      set(${var} ${arch} PARENT_SCOPE)
      return()
    endif()
    if(WIN32)
      set(triplet "${arch_${arch}_windows_triplet}")
    else()
      set(triplet "${arch_${arch}_gnu_type}")
    endif()
    string(REGEX MATCH "^[^-]+" processor "${triplet}")
    if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "" AND processor
       AND CMAKE_SYSTEM_PROCESSOR STREQUAL processor)
      list(APPEND by_processor ${arch})
    endif()
  endforeach()
  list(LENGTH by_processor count)
  if(count EQUAL 0)
    set(by_processor generic)
  elseif(NOT count EQUAL 1)
    message(FATAL_ERROR "which architecture is ${CMAKE_SYSTEM_PROCESSOR}? "
                        "Set OSTRAND_ARCH to the name of its folder in arch/")
  endif()
  set(${var} ${by_processor} PARENT_SCOPE)
endfunction()

# arch_runtime(ARCH): where a cross build for ARCH takes the processor's C
# library, C++ runtime and compiler runtime from: Debian's multiarch
# packages of ARCH (libc6-dev:ARCH, libstdc++-N-dev:ARCH,
# libgcc-N-dev:ARCH), which every point release and security update of the
# archive updates, where they are installed (tools/install-deps.sh installs
# them where the archive has them, and says why where it could not); else
# the cross compiler's own copies (libc6-dev-ARCH-cross and its kin, built
# once for each release of the compiler), and the configure says so. The
# cross compiler searches its own copies first, so the build names the
# multiarch ones before them:
# - the link: -B prefixes, before the compiler's own: the start files and
#   the archives come from /usr/lib/MULTIARCH and /usr/lib/gcc/TRIPLET/N
#   (gcc hands them to the linker as -L too, and -print-file-name honours
#   them, so debian/built-using names the packages the link took);
# - the headers: those of the same packages, not the -cross copies': the C
#   library's stable updates change its headers too (the fortified
#   functions of sys/cdefs.h and bits/*2.h, F_GETLK with 64-bit time in
#   bits/fcntl-linux.h), and fortified and C++ template code is compiled
#   into the program from them. -isystem puts them before the compiler's
#   list, the C++ library's first: /usr/include before them would break
#   the C++ headers' #include_next of the C headers. The compiler's own
#   headers (stddef.h, the intrinsics) stay the cross compiler's, after
#   them, which only limits.h and stdint.h share a name with, each reaching
#   the other by #include_next; the -cross copies of the libraries' headers
#   come last, each behind the same file of the multiarch packages.
# A native build keeps the compiler's own. Programs linked dynamically (the
# fuzz targets' replays, a folder's static=no) load the processor's
# libraries of the packages they were linked with: the multiarch ones,
# installed where the processor's own system has them, in qemu-user's
# default root; or the cross copies, beneath /usr/TRIPLET, given to the
# emulator by -L. Loading the other would run a program linked with one
# version on the other's library. The link's flags are OSTRAND_RUNTIME_FLAGS
# after the call, and written to runtime-flags in the build folder, for
# debian/rules to ask debian/built-using with them.
function(arch_runtime arch)
  if(NOT arch IN_LIST OSTRAND_ARCHES)
    set(arch generic)
  endif()
  set(link_flags)
  set(multiarch_linked OFF)
  set(triplet ${arch_${arch}_gnu_type})
  if(CMAKE_CROSSCOMPILING)
    set(multiarch "${arch_${arch}_multiarch}")
    if(multiarch STREQUAL "")
      set(multiarch ${triplet})
    endif()
    string(REGEX MATCH "^[0-9]+" version "${CMAKE_CXX_COMPILER_VERSION}")
    set(gcc /usr/lib/gcc/${triplet}/${version})
    set(missing)
    foreach(file /usr/lib/${multiarch}/libc.a ${gcc}/libstdc++.a
                 /usr/include/${multiarch}/c++/${version})
      if(NOT EXISTS ${file})
        list(APPEND missing ${file})
      endif()
    endforeach()
    if(missing)
      list(JOIN missing ", " missing)
      message(STATUS "arch/${arch}: the archive's runtimes of the "
        "processor are not installed (${missing} missing): the cross "
        "compiler's copies of the C library and runtimes are linked")
    else()
      set(multiarch_linked ON)
    endif()
  endif()
  if(multiarch_linked)
    set(link_flags -B/usr/lib/${multiarch}/ -B${gcc}/)
    set(cxx_headers -isystem/usr/include/c++/${version}
                    -isystem/usr/include/${multiarch}/c++/${version}
                    -isystem/usr/include/c++/${version}/backward)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${cxx_headers}>"
                        -isystem/usr/include/${multiarch} -isystem/usr/include)
    add_link_options(${link_flags})
  elseif(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
        -L /usr/${triplet} PARENT_SCOPE)
  endif()
  list(JOIN link_flags " " link_flags)
  set(OSTRAND_RUNTIME_FLAGS "${link_flags}" PARENT_SCOPE)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/runtime-flags
       CONTENT "${link_flags}\n")
endfunction()

# arch_emulator_runs(VAR): in a Linux cross build, whether its emulator
# (CMAKE_CROSSCOMPILING_EMULATOR) runs the processor's programs here, linked
# as the tests are: cmake/emulator_probe.c, run for at most a minute. VAR
# is empty where it ran, else what the emulator did instead, the reason
# that the build runs nothing of what it makes (qemu 7.2 faults in a static
# alpha program's start-up, and knows no 32-bit POWER processor that runs
# the C library's fesetenv).
function(arch_emulator_runs var)
  set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/emulator-probe)
  separate_arguments(link UNIX_COMMAND "${OSTRAND_RUNTIME_FLAGS}")
  if(OSTRAND_STATIC)
    list(APPEND link -static)
  endif()
  try_compile(built ${probe}.dir
              SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/emulator_probe.c
              LINK_OPTIONS ${link} LINK_LIBRARIES m COPY_FILE ${probe}
              OUTPUT_VARIABLE log)
  if(NOT built)
    message(FATAL_ERROR "cmake/emulator_probe.c does not build:\n${log}")
  endif()
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${probe}
                  TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE said
                  ERROR_VARIABLE complained ERROR_STRIP_TRAILING_WHITESPACE)
  if(status STREQUAL "0" AND said STREQUAL "runs\n")
    set(${var} "" PARENT_SCOPE)
  else()
    string(REPLACE "\n" " " complained "${complained}")
    if(NOT complained STREQUAL "")
      string(APPEND status ": ${complained}")
    endif()
    string(CONCAT reason "${arch_qemu} here runs no program of the processor "
           "linked as the tests are (${status})")
    set(${var} "${reason}" PARENT_SCOPE)
  endif()
endfunction()
