# One version for every program and package: the project's, with the commit appended in builds that
# are not Release (so a bug report from a development build names the code it ran).
set(SWISH_VERSION_STRING ${PROJECT_VERSION})
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=10 HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _gitResult ERROR_QUIET)
    if(_gitResult EQUAL 0 AND _commit)
      set(SWISH_VERSION_STRING "${PROJECT_VERSION}+g${_commit}")
    endif()
  endif()
endif()
