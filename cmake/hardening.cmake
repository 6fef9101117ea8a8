# The protections of the OpenSSF Compiler Options Hardening Guide for C and
# C++ that this toolchain has, for every build the project offers: each
# preset and the Debian package build alike (whose hardening=+all gives the
# stack protector, fortification and relro again, as Debian's floor). What
# depends on the processor comes from its folder in arch/ (stack-clash and
# control-flow protection) or is asked of its toolchain (a static PIE,
# packed relocations: cmake/platform/posix.cmake).
#
# Used where the compiler takes them (below): -fstrict-flex-arrays=3 (GCC
# 13, clang 16), -fhardened (GCC 14, for Linux), zeroed automatic variables
# (clang 16 takes them without a flag that calls them unsupported).
#
# Absent, and why:
#   -Wl,-z,nodlopen, -Wl,--as-needed, -Wl,--no-copy-dt-needed-entries
#                                about shared libraries, and the program
#                                loads none
#   -fPIC -shared                the project builds no library
#   -fexceptions (C)             for multi-threaded C; the only C is the
#                                benchmarks', single-threaded
#   -Werror                      CMAKE_COMPILE_WARNING_AS_ERROR in the
#                                presets, never in the package build
#   -ftrivial-auto-var-init=zero where the compiler has it only behind a
#                                flag that calls it unsupported and to be
#                                removed (clang before 16)
#   -fhardened                   where GCC has it not (Windows: "not
#                                supported for this target"), and with
#                                clang
#   -Wtrampolines, -Wbidi-chars  GCC only
#   -D_FORTIFY_SOURCE in a build that does not optimise (the sanitizer
#                                build): it needs -O1, and the sanitizers
#                                check those bounds themselves
#   Windows (MinGW-w64): -z relro, -z now and -z noexecstack are ELF's
#                                (the PE's NX_COMPAT, DYNAMIC_BASE and
#                                HIGH_ENTROPY_VA stand for them); GCC has no
#                                Control Flow Guard; see
#                                cmake/platform/windows.cmake for stack
#                                clash and control flow
include_guard(GLOBAL)

set(gnu $<CXX_COMPILER_ID:GNU>)
set(cxx $<COMPILE_LANGUAGE:CXX>)
set(c $<COMPILE_LANGUAGE:C>)

# Warnings about the format strings, fall-through, trampolines that need an
# executable stack, and misleading bidirectional text; obsolete C
# constructs are errors.
add_compile_options(-Wformat=2 -Wimplicit-fallthrough -Werror=format-security
                    $<${gnu}:-Wtrampolines> $<${gnu}:-Wbidi-chars=any>
                    $<${c}:-Werror=implicit>
                    $<${c}:-Werror=incompatible-pointer-types>
                    $<${c}:-Werror=int-conversion>)

# Checks at run time: the C library's fortified calls (the newest level,
# whatever level a distribution's flags set before), the C++ library's
# preconditions (bounds included; a failed one ends the program with the
# report, frame/library_check.cc), the stack protector where the processor
# has one (its folder's stack_protector; hppa has none). What the optimiser
# may not assume: that a null pointer check after a dereference is dead,
# that signed and pointer arithmetic never overflows, that pointers of
# different types never alias. Automatic variables start zeroed.
# OSTRAND_HARDENING is every object's, OSTRAND_HARDENING_CXX every C++
# object's besides; the platform's file adds the processor's, and
# hardening_apply() gives them to the build.
separate_arguments(stack_protector UNIX_COMMAND "${arch_stack_protector}")
set(OSTRAND_HARDENING ${stack_protector} -fno-delete-null-pointer-checks
    -fno-strict-overflow -fno-strict-aliasing)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND OSTRAND_HARDENING -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
endif()
# The guide's flags that not every compiler has, each asked of this one for
# this target: a flag it takes without a word, warnings being errors, with
# the processor's stack protector, optimising (-fhardened fortifies only
# then, and says so). -fhardened turns on protections that the lists here
# and the distribution's flags turn on themselves, and says of each that
# it left it to them (-Whardened): that is no word against it, and is
# silenced, since the fortification's level is 3 whatever those flags ask.
include(CheckCompilerFlag)
set(CMAKE_REQUIRED_FLAGS "-Werror -O2 ${arch_stack_protector}")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(APPEND CMAKE_REQUIRED_FLAGS " -Wno-hardened")
endif()
foreach(flag -ftrivial-auto-var-init=zero -fstrict-flex-arrays=3 -fhardened)
  string(MAKE_C_IDENTIFIER "OSTRAND_COMPILER_TAKES${flag}" takes)
  check_compiler_flag(CXX ${flag} ${takes})
  if(${takes})
    list(APPEND OSTRAND_HARDENING ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
if(OSTRAND_COMPILER_TAKES_fhardened)
  list(APPEND OSTRAND_HARDENING -Wno-hardened)
endif()
set(OSTRAND_HARDENING_CXX -D_GLIBCXX_ASSERTIONS)
# The link takes the stack protector too: MinGW-w64 then links libssp,
# which holds the stack protector's and the fortified calls' failure
# functions.
add_link_options(${stack_protector})

# ELF: relocations read-only once resolved, all resolved at start, and a
# stack that is not executable.
if(NOT WIN32)
  add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()

function(hardening_apply)
  add_compile_options(${OSTRAND_HARDENING}
                      "$<${cxx}:${OSTRAND_HARDENING_CXX}>")
endfunction()
