# Helpers shared by the subsystem folders.

# vantris_library(<name> DEPS <libs...>)
# A static library of every .cc below the calling folder (tests excluded).
function(vantris_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vantris_tests(<subsystem> DEPS <libs...>)
# One test executable per *_test.cc below tests/<subsystem>/, each one CTest entry,
# so a test file can be built and run on its own.
function(vantris_tests subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*_test.cc)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${subsystem}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} vantris_testsupport GTest::gtest GTest::gtest_main)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "VANTRIS_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_DEATH_TEST_STYLE=threadsafe"
      TIMEOUT 300)
  endforeach()
endfunction()
