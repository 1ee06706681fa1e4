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

# The sources in mex/ that every plug-in is built from besides its gateway and
# its core: the argument and option modules the gateways share.
set(EIF_MEX_SHARED_SOURCES ${PROJECT_SOURCE_DIR}/mex/args.cpp ${PROJECT_SOURCE_DIR}/mex/options.cpp
    ${PROJECT_SOURCE_DIR}/mex/call_checks.cpp)

# eif_gateway_sources(<plugin> <out var>): the gateway mex/<plugin>.cpp and
# the files it adds for itself, mex/<plugin>_*.cpp, as absolute paths.
function(eif_gateway_sources name out)
  file(GLOB own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/mex/${name}_*.cpp)
  set(${out} ${PROJECT_SOURCE_DIR}/mex/${name}.cpp ${own} PARENT_SCOPE)
endfunction()
