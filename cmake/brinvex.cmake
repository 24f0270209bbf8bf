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

# Every target is compiled for threads (the GTK targets get -pthread from pkg-config anyway), so that
# all of them agree on what the compiler predefines and can share the precompiled headers.
add_compile_options(-pthread)

# The JSON library, GoogleTest and the standard headers the tree uses most are compiled once per build
# into two precompiled headers, one for the libraries and programs and one for the tests, which every
# target of the tree reuses. Not in the fuzz build, whose library takes options of its own.
set(brinvex_pch_headers <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <span> <string> <string_view> <thread> <tuple> <utility> <vector>
  <nlohmann/json.hpp> <tl/expected.hpp>)
function(brinvex_precompiled_headers)
  if(BRINVEX_FUZZ)
    return()
  endif()
  add_library(brinvex_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(brinvex_pch PRIVATE nlohmann_json::nlohmann_json tl::expected)
  target_precompile_headers(brinvex_pch PRIVATE ${brinvex_pch_headers})
  brinvex_warnings(brinvex_pch)  # -Wpedantic changes what the compiler predefines
  if(BRINVEX_TESTS)
    add_library(brinvex_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(brinvex_test_pch PRIVATE nlohmann_json::nlohmann_json tl::expected GTest::gtest GTest::gmock)
    target_precompile_headers(brinvex_test_pch PRIVATE ${brinvex_pch_headers} <gtest/gtest.h> <gmock/gmock.h>)
    brinvex_warnings(brinvex_test_pch)
  endif()
endfunction()

# brinvex_use_pch(target [TESTS]): the target compiles with the tree's precompiled headers.
function(brinvex_use_pch target)
  if(BRINVEX_FUZZ)
    return()
  endif()
  if(ARGV1 STREQUAL "TESTS")
    target_precompile_headers(${target} REUSE_FROM brinvex_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM brinvex_pch)
  endif()
endfunction()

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
  brinvex_use_pch(${name})
endfunction()

# brinvex_test(name SOURCES ... [DEPS ...] [EACH_CASE_ALONE]): a GoogleTest program registered with
# CTest as one test, all its cases in one process: a sanitizer's start alone took a third of a second,
# longer than most cases, and gave each build's test step more than half its time. EACH_CASE_ALONE
# gives every case a process and a CTest test of its own, for programs whose cases are about what a
# process does first.
function(brinvex_test name)
  if(NOT BRINVEX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "EACH_CASE_ALONE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  brinvex_warnings(${name})
  brinvex_use_pch(${name} TESTS)
  if(ARG_EACH_CASE_ALONE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS gtest)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200 LABELS gtest)
  endif()
  set_property(GLOBAL APPEND PROPERTY BRINVEX_TEST_TARGETS ${name})
endfunction()
