# Helpers shared by the subsystem folders.
#
# Engine libraries are always linked whole: registered classes are created by name from
# data, so an object file that nothing references must still be linked for its class to
# register itself.

# Replaces each engine library in the list by its whole-archive link item.
function(vantris_link_items out)
  get_property(engine GLOBAL PROPERTY VANTRIS_LIBRARIES)
  set(items)
  foreach(lib ${ARGN})
    if(lib IN_LIST engine)
      list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      list(APPEND items ${lib})
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# vantris_shared_pch(<name> LINK <targets...> OPTIONS <options...> HEADERS <headers...>)
# A precompiled header compiled once, by an object library <name> of its own, for every
# target that reuses it (vantris_use_pch). Compiling it costs about as much as compiling a
# few sources, so one per library or test program would eat most of what it saves. A reusing
# target must compile with the same flags and definitions (LINK and OPTIONS give <name>
# those), or GCC rejects the header with an invalid-pch warning.
function(vantris_shared_pch name)
  cmake_parse_arguments(ARG "" "" "LINK;OPTIONS;HEADERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cc)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  # Compiled without ccache: the header names its includes by absolute path, and a cache
  # shared between two checkouts (ccache's base_dir) would hand one checkout's header to the
  # other, where `#pragma once` then meets the same headers under other paths.
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
endfunction()

# vantris_use_pch(<target> <shared pch>)
function(vantris_use_pch target pch)
  if(TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# The engine's precompiled header: the standard headers and the foundation headers that
# most engine sources include and that rarely change. Every library above foundation and
# the benchmarks reuse it (with unity batches, parsing these was still about a third of
# compiling a batch). platform is built without it (NO_PCH): it must not see engine types.
function(vantris_engine_pch)
  vantris_shared_pch(vantris_enginepch LINK platform HEADERS
    <algorithm> <atomic> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <memory> <string>
    <utility> <vector>
    [["foundation/core/debug.h"]] [["foundation/core/ptr.h"]] [["foundation/core/rttimacros.h"]]
    [["foundation/core/singleton.h"]] [["foundation/math/float2.h"]]
    [["foundation/math/float4.h"]] [["foundation/messaging/message.h"]]
    [["foundation/util/array.h"]] [["foundation/util/guid.h"]]
    [["foundation/util/sortedmap.h"]] [["foundation/util/string.h"]])
endfunction()

# vantris_library(<name> [NO_PCH] DEPS <libs...>)
# A static library of every .cc below the calling folder (tests excluded). A subfolder
# with a CMakeLists.txt of its own is another library (render/coreaudio inside render/)
# and is left out.
function(vantris_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "(_test|/main)\\.cc$")
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(lists ${nested})
    get_filename_component(subdir ${lists} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${subdir}/")
  endforeach()
  vantris_link_items(deps ${ARG_DEPS})
  if(sources)
    add_library(${name} STATIC ${sources})
    # Unity build: each batch of sources compiles as one file, so the headers they share
    # are parsed once per batch instead of once per file. File-local names (anonymous
    # namespaces, static functions, macros) must therefore be unique within a library.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VANTRIS_UNITY_BATCH_SIZE})
    if(NOT ARG_NO_PCH)
      vantris_use_pch(${name} vantris_enginepch)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    set_property(GLOBAL APPEND PROPERTY VANTRIS_LIBRARIES ${name})
  else()
    # A subsystem whose first sources have not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# vantris_executable_link(<target> <libs...>): links engine libraries whole. Name only the
# top-most engine library: its dependencies follow, and an archive linked whole twice
# would define every symbol twice.
function(vantris_executable_link target)
  vantris_link_items(items ${ARGN})
  target_link_libraries(${target} PRIVATE ${items})
endfunction()

# vantris_test_filter(<out> <file>)
# The --gtest_filter that selects exactly the tests <file> defines, from the suites named by
# its TEST, TEST_F, TEST_P (with the prefixes of INSTANTIATE_TEST_SUITE_P), TYPED_TEST and
# TYPED_TEST_P macros. Also returns the suites in <out>_SUITES. A file without any suite
# found fails the configure step: its tests would otherwise silently not run.
function(vantris_test_filter out file)
  file(READ ${file} text)
  # Drop comments, so a macro named in one does not count.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  set(ws "[ \t\r\n]*")
  set(suites)
  set(patterns)
  # Each macro, and the pattern gtest names its tests by (@ stands for the suite):
  # TEST_P tests are instantiated as <prefix>/<suite>.<test>/<n>.
  set(kinds "(TEST|TEST_F|GTEST_TEST)" "@.*" "TEST_P" "*/@.*" "TYPED_TEST" "@/*" "TYPED_TEST_P" "*/@/*")
  foreach(i RANGE 0 6 2)
    math(EXPR j "${i} + 1")
    list(GET kinds ${i} macro)
    list(GET kinds ${j} pattern)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])${macro}\\(${ws}${id}" found "${text}")
    foreach(m ${found})
      string(REGEX REPLACE ".*\\(${ws}" "" suite "${m}")
      list(APPEND suites ${suite})
      string(REPLACE "@" "${suite}" named "${pattern}")
      list(APPEND patterns "${named}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(REMOVE_DUPLICATES patterns)
  if(NOT suites)
    message(SEND_ERROR "${file}: no test suite found (TEST, TEST_F, TEST_P, TYPED_TEST, "
                        "TYPED_TEST_P); every test file must define at least one")
  endif()
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
  set(${out}_SUITES ${suites} PARENT_SCOPE)
endfunction()

# vantris_test_helper_sources(<out> <files...>)
# The helper sources a test program needs: for every header under tests/ (tests/support/
# aside, a library of its own) that the files include, directly or through other such
# headers, the .cc beside it if there is one. A helper header keeps its out-of-line
# definitions (class records) there, since all files of a folder share one program.
function(vantris_test_helper_sources out)
  set(pending ${ARGN})
  set(visited)
  set(helpers)
  while(pending)
    list(POP_FRONT pending file)
    file(STRINGS ${file} includes REGEX "^#include \"tests/[^\"]+\\.h\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(tests/[^\"]+)\\.h\".*" "\\1" stem "${line}")
      if(stem MATCHES "^tests/support/" OR stem IN_LIST visited)
        continue()
      endif()
      list(APPEND visited ${stem})
      if(EXISTS ${PROJECT_SOURCE_DIR}/${stem}.h)
        list(APPEND pending ${PROJECT_SOURCE_DIR}/${stem}.h)
      endif()
      if(EXISTS ${PROJECT_SOURCE_DIR}/${stem}.cc)
        list(APPEND helpers ${PROJECT_SOURCE_DIR}/${stem}.cc)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${stem}.h)
      endif()
    endforeach()
  endwhile()
  set(${out} ${helpers} PARENT_SCOPE)
endfunction()

# vantris_test_program(<target> <test files...>): one test program of those files, linking
# the engine libraries of the calling vantris_tests (its ARG_DEPS).
function(vantris_test_program target)
  vantris_test_helper_sources(helpers ${ARGN})
  add_executable(${target} ${ARGN} ${helpers})
  vantris_executable_link(${target} ${ARG_DEPS})
  target_link_libraries(${target} PRIVATE vantris_testsupport GTest::gtest GTest::gtest_main)
  # The tests' own code is compiled without optimisation and with a precompiled header of
  # the headers nearly all of them include: that more than halves compiling a test file,
  # most of a build's time. The engine libraries they test keep the build's optimisation.
  # All test programs share that header, compiled once.
  target_compile_options(${target} PRIVATE -O0)
  vantris_use_pch(${target} vantris_testpch)
endfunction()

# vantris_tests(<subsystem> DEPS <libs...> [EXCLUDE <subfolder>...] [ALONE <stem>...])
# One test program per subsystem, <prefix>_tests, of every *_test.cc below
# tests/<subsystem>/ (linking the engine libraries whole once per folder instead of once
# per file is most of the build's time and size). CTest still has one entry per test
# file, <prefix>_<stem>, which runs the folder's program filtered to the suites that file
# defines, so each file runs, times out and is selected on its own. Two files of one
# folder must therefore not define the same suite, and file-local helpers belong in an
# anonymous namespace. EXCLUDE leaves out subfolders that hold another subsystem's tests
# (tests/render/coreaudio).
function(vantris_tests subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;ALONE" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*_test.cc)
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER tests EXCLUDE REGEX "/${subsystem}/${excluded}/")
  endforeach()
  list(SORT tests)
  string(REPLACE "/" "_" prefix ${subsystem})
  # ALONE names the stems of files that need a program of their own (say why at the call).
  set(shared)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    if(stem IN_LIST ARG_ALONE)
      set(program_${stem} ${prefix}_${stem})
      vantris_test_program(${prefix}_${stem} ${test})
    else()
      set(program_${stem} ${prefix}_tests)
      list(APPEND shared ${test})
    endif()
  endforeach()
  if(shared)
    vantris_test_program(${prefix}_tests ${shared})
  endif()
  set(seen)
  foreach(test ${tests})
    # Re-run the configure step when a test file changes, since its suites make its filter.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${test})
    get_filename_component(stem ${test} NAME_WE)
    vantris_test_filter(filter ${test})
    foreach(suite ${filter_SUITES})
      if(suite IN_LIST seen)
        message(SEND_ERROR "${test}: the suite ${suite} is also defined by another file of "
                            "tests/${subsystem}; rename one, each file's tests are selected by suite")
      endif()
    endforeach()
    list(APPEND seen ${filter_SUITES})
    set(name ${prefix}_${stem})
    add_test(NAME ${name} COMMAND ${program_${stem}} --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "VANTRIS_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_DEATH_TEST_STYLE=threadsafe;VANTRIS_NO_MESSAGE_BOX=1"
      TIMEOUT 300)
  endforeach()
endfunction()
