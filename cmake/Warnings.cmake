# Every first-party target calls this so warnings are uniform.
function(swish_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    # Definition structs are filled with designated initializers and rely on member defaults.
    -Wno-missing-field-initializers)
  if(SWISH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One library per engine/game folder: all .cpp files of the folder.
function(swish_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_sources})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  swish_layer_includes(${name} PUBLIC ${_folder})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  swish_warnings(${name})
endfunction()

# One test executable per test folder, registered with CTest test by test. It sees the headers of
# the libraries it links, and the test tree for fixtures and support.
function(swish_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  swish_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
