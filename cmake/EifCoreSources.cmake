# eif_core_sources(<core target> <out var>): the .cpp sources of a core
# target as absolute paths, for builds that compile a core themselves (the
# Octave plug-ins, the benchmarks with NDEBUG, the fuzzers with coverage).
function(eif_core_sources core out)
  get_target_property(sources ${core} SOURCES)
  get_target_property(dir ${core} SOURCE_DIR)
  set(result "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      list(APPEND result ${source})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
