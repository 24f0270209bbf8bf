# The build's demand on the HID library: the tree configured against a stand-in hidapi-hidraw of each
# version below fails, or not, as the table says.
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator> -P hidapi_version_test.cmake

# version: outcome
set(cases
  "0.12.0: refused"
  "0.13.0: configured"
)

foreach(case IN LISTS cases)
  string(REGEX REPLACE ":.*" "" version "${case}")
  string(REGEX REPLACE ".*: " "" expected "${case}")
  set(dir "${WORK_DIR}/${version}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/pkgconfig/hidapi-hidraw.pc"
    "Name: hidapi-hidraw\nDescription: stand-in\nVersion: ${version}\nLibs:\nCflags:\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${dir}/pkgconfig"
            ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${dir}/build" -G "${GENERATOR}"
            -DBRINVEX_TESTS=OFF -DBRINVEX_WEB=OFF
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(outcome configured)
  else()
    set(outcome refused)
  endif()
  if(NOT outcome STREQUAL expected)
    message(FATAL_ERROR "hidapi ${version}: ${outcome}, expected ${expected}:\n${output}")
  endif()
  if(expected STREQUAL "refused" AND NOT output MATCHES "hidapi-hidraw[^\n]*${version}")
    message(FATAL_ERROR "hidapi ${version}: refused, but not for the HID library:\n${output}")
  endif()
  file(REMOVE_RECURSE "${dir}")
endforeach()
