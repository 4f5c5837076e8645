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

# vantris_library(<name> DEPS <libs...>)
# A static library of every .cc below the calling folder (tests excluded). A subfolder
# with a CMakeLists.txt of its own is another library (render/coreaudio inside render/)
# and is left out.
function(vantris_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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

# vantris_tests(<subsystem> DEPS <libs...> [EXCLUDE <subfolder>...])
# One test executable per *_test.cc below tests/<subsystem>/, each one CTest entry,
# so a test file can be built and run on its own. EXCLUDE leaves out subfolders that
# hold another subsystem's tests (tests/render/coreaudio).
function(vantris_tests subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*_test.cc)
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER tests EXCLUDE REGEX "/${subsystem}/${excluded}/")
  endforeach()
  string(REPLACE "/" "_" prefix ${subsystem})
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${test})
    vantris_executable_link(${target} ${ARG_DEPS})
    target_link_libraries(${target} PRIVATE vantris_testsupport GTest::gtest GTest::gtest_main)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "VANTRIS_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_DEATH_TEST_STYLE=threadsafe;VANTRIS_NO_MESSAGE_BOX=1"
      TIMEOUT 300)
  endforeach()
endfunction()
