# Shared build settings for every library, program and test of the tree.

if(BRINVEX_SANITIZE AND BRINVEX_TSAN)
  message(FATAL_ERROR "BRINVEX_SANITIZE and BRINVEX_TSAN cannot be combined")
endif()
if(BRINVEX_TSAN)
  # -Wno-tsan: Boost.Asio puts fences around handlers, which ThreadSanitizer does not model; its
  # queues are ordered by their mutexes, which it does.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()
if(BRINVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A whole build (CI) compiles each target's sources in a few units, so that the heavy headers and the
# templates they share are compiled once per unit instead of once per file. Off for day-to-day work,
# where a change then recompiles only its own file.
if(BRINVEX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
endif()

# Compiler warnings for our own targets (not for third-party code).
function(brinvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)
  if(BRINVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# brinvex_library(name SOURCES ... [DEPS ...]): a static library of the tree. Headers are included
# from the repository root, as in #include "brinvex/src/packet.hpp".
function(brinvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brinvex_warnings(${name})
endfunction()

# brinvex_test(name SOURCES ... [DEPS ...]): a GoogleTest program registered with CTest.
function(brinvex_test name)
  if(NOT BRINVEX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  brinvex_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY BRINVEX_TEST_TARGETS ${name})
endfunction()
