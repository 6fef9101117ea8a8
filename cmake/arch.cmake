# The target processor's facts, read from its folder of arch/ (one folder
# per Debian architecture; arch/generic/target.conf says what each key
# means and gives the value of every key a folder leaves out). Included by
# the toolchain files, before the compiler is known, and by the top-level
# CMakeLists.txt.
include_guard(GLOBAL)
set(OSTRAND_ARCH_ROOT ${CMAKE_CURRENT_LIST_DIR}/../arch)
cmake_path(NORMAL_PATH OSTRAND_ARCH_ROOT)

# The architectures: every folder of arch/ but generic.
file(GLOB arch_folders RELATIVE ${OSTRAND_ARCH_ROOT}
     ${OSTRAND_ARCH_ROOT}/*/target.conf)
list(TRANSFORM arch_folders REPLACE "/target.conf$" "")
list(REMOVE_ITEM arch_folders generic)
set(OSTRAND_ARCHES ${arch_folders})

# The keys a target.conf may set: those arch/generic/target.conf declares
# (KEY=).
file(STRINGS ${OSTRAND_ARCH_ROOT}/generic/target.conf arch_keys
     REGEX "^[a-z_]+=")
list(TRANSFORM arch_keys REPLACE "=.*$" "")

# arch_facts(ARCH PREFIX): sets PREFIX<key> for every key of ARCH's
# target.conf, its base folder's value where it has none, else the generic
# one. A processor without a folder takes arch/generic's alone. A key that
# arch/generic/target.conf does not declare stops the configure: a misspelt
# key would otherwise drop its fact, and whatever checks it, without a word.
function(arch_facts arch prefix)
  set(folders generic)
  if(NOT arch STREQUAL "generic" AND arch IN_LIST OSTRAND_ARCHES)
    file(STRINGS ${OSTRAND_ARCH_ROOT}/${arch}/target.conf base REGEX "^base=")
    list(TRANSFORM base REPLACE "^base=" "")
    list(APPEND folders ${base} ${arch})
  endif()
  foreach(folder IN LISTS folders)
    set(conf ${OSTRAND_ARCH_ROOT}/${folder}/target.conf)
    file(STRINGS ${conf} lines REGEX "^[^#]")
    foreach(line IN LISTS lines)
      set(key)
      set(value)
      if(line MATCHES "^([a-z_]+)=(.*)$")
        set(key ${CMAKE_MATCH_1})
        set(value "${CMAKE_MATCH_2}")
      endif()
      if(NOT key OR NOT key IN_LIST arch_keys)
        message(FATAL_ERROR "arch/${folder}/target.conf: \"${line}\" sets no "
                            "key that arch/generic/target.conf declares")
      endif()
      set(${prefix}${key} "${value}" PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

# arch_find(VAR KEY VALUE): the one architecture whose KEY is VALUE.
function(arch_find var key value)
  set(found)
  foreach(arch IN LISTS OSTRAND_ARCHES)
    arch_facts(${arch} candidate_)
    if(candidate_${key} STREQUAL value)
      list(APPEND found ${arch})
    endif()
  endforeach()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "no one folder of arch/ has ${key}=${value}: use "
                        "a Windows preset, or set OSTRAND_ARCH")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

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
    arch_facts(${arch} candidate_)
    if(candidate_multiarch STREQUAL "")
      set(candidate_multiarch ${candidate_gnu_type})
    endif()
    if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL candidate_multiarch)
      set(${var} ${arch} PARENT_SCOPE)
      return()
    endif()
    if(WIN32)
      set(triplet ${candidate_windows_triplet})
    else()
      set(triplet ${candidate_gnu_type})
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
