# Fails when a build file of the toolkit writes a compiler flag of its own
# instead of reading cmake/flags.txt: the builds would drift apart, and with
# them the bits. Comment lines may name the flags. Run with -DROOT=<source>.
set(flag_pattern "-f(fp-contract|fast-math)|-std=c\\+\\+|/fp:|/std:|-DNDEBUG")
file(GLOB_RECURSE candidates LIST_DIRECTORIES false
  ${ROOT}/CMakeLists.txt ${ROOT}/*.cmake ${ROOT}/*.m ${ROOT}/*.py ${ROOT}/*.sh ${ROOT}/*Makefile*
  ${ROOT}/*.toml ${ROOT}/*meson.build ${ROOT}/*.cfg)
set(offenders "")
foreach(file IN LISTS candidates)
  file(RELATIVE_PATH relative ${ROOT} ${file})
  # Build trees, the file's reader and this check, which name the flags.
  if(relative MATCHES "^(build[^/]*|\\.git)/" OR relative STREQUAL "cmake/EifFlags.cmake"
     OR relative STREQUAL "tests/flags_written_once.cmake")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "${flag_pattern}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*(#|%|//)")
      list(APPEND offenders "${relative}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "compiler flags written outside cmake/flags.txt:\n  ${text}")
endif()
message(STATUS "every build reads its flags from cmake/flags.txt (${ROOT})")
