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
  swish_header_check(${name})
endfunction()

# Compiles every header of the calling folder on its own, with the library's own include paths, so a
# header that only builds after some other include (or declares what another header defines) fails here.
# Parsing every header alone costs minutes, so it is not part of a normal build: CI builds the target
# swish_header_check.
add_custom_target(swish_header_check)
function(swish_header_check library)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.hpp)
  if(NOT _headers)
    return()
  endif()
  set(_sources)
  foreach(header ${_headers})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${rel}.cpp)
    # A private header is outside the include roots: it is reached by its own path.
    set(included ${rel})
    if(rel MATCHES "/detail/")
      set(included ${header})
    endif()
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${included}\"\n")
    list(APPEND _sources ${source})
  endforeach()
  add_library(${library}_header_check OBJECT EXCLUDE_FROM_ALL ${_sources})
  add_dependencies(swish_header_check ${library}_header_check)
  target_link_libraries(${library}_header_check PRIVATE ${library})
  # Only whether it compiles matters: no debug information, optimisation or instrumentation to pay for.
  target_compile_options(${library}_header_check PRIVATE -g0 -O0 -fno-sanitize=all)
  swish_warnings(${library}_header_check)
endfunction()

# One test executable per test folder, registered with CTest test by test. It sees the headers of
# the libraries it links, and the test tree for fixtures and support. PROPERTIES adds CTest properties
# to each of its tests.
function(swish_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  swish_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()
