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

# The gateway layer's modules that every plug-in is built from (reading and
# checking arguments, options, refusals, the checks of a call as a whole),
# with the MEX binding's own shared modules (its host port and its argument
# records). A second host binding takes EIF_GATEWAY_SHARED_SOURCES alone.
file(GLOB EIF_GATEWAY_SHARED_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gateway/*.cpp)
list(FILTER EIF_GATEWAY_SHARED_SOURCES EXCLUDE REGEX "/(network|threshold)_[^/]*\\.cpp$")
set(EIF_MEX_SHARED_SOURCES ${EIF_GATEWAY_SHARED_SOURCES} ${PROJECT_SOURCE_DIR}/mex/mex_host.cpp
    ${PROJECT_SOURCE_DIR}/mex/mex_arguments.cpp)

# eif_layer_sources(<core target> <out var>): the gateway layer's modules for
# the plug-ins of one core, gateway/<folder>_*.cpp (eif_network_core:
# gateway/network_*.cpp), as absolute paths.
function(eif_layer_sources core out)
  string(REGEX REPLACE "^eif_(.*)_core$" "\\1" folder ${core})
  file(GLOB own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gateway/${folder}_*.cpp)
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# eif_gateway_sources(<plugin> <out var>): the gateway mex/<plugin>.cpp, the
# files it adds for itself, mex/<plugin>_*.cpp, the binding's files for the
# plug-ins of its core, mex/<folder>_*.cpp, and the layer's modules of its
# core, as absolute paths.
function(eif_gateway_sources name out)
  set(core ${EIF_PLUGIN_CORE_${name}})
  string(REGEX REPLACE "^eif_(.*)_core$" "\\1" folder ${core})
  file(GLOB own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/mex/${name}_*.cpp ${PROJECT_SOURCE_DIR}/mex/${folder}_*.cpp)
  eif_layer_sources(${core} layer)
  set(${out} ${PROJECT_SOURCE_DIR}/mex/${name}.cpp ${own} ${layer} PARENT_SCOPE)
endfunction()
