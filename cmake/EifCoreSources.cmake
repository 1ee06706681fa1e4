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

# The sources in mex/ that the plug-ins are built from besides their cores:
# the modules every gateway shares, and the files that one gateway adds for
# itself (EIF_MEX_OWN_SOURCES_<plugin>).
set(EIF_MEX_SHARED_SOURCES args.cpp options.cpp)
set(EIF_MEX_OWN_SOURCES_eif_network network_options.cpp)

# eif_gateway_sources(<plugin> <out var>): mex/<plugin>.cpp, the shared
# modules and the plug-in's own files, as absolute paths.
function(eif_gateway_sources name out)
  set(result "")
  foreach(source ${name}.cpp ${EIF_MEX_SHARED_SOURCES} ${EIF_MEX_OWN_SOURCES_${name}})
    list(APPEND result ${PROJECT_SOURCE_DIR}/mex/${source})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
