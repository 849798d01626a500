# Registers the test windows_cross_compile (included by tests/CMakeLists.txt): the check
# project of this folder built with MinGW-w64, skipped with its reason when the toolchain is
# missing. It also leaves version.res behind for the test that reads the resource back.
find_program(TOVRA_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TOVRA_MINGW_RC x86_64-w64-mingw32-windres)
set(TOVRA_WINDOWS_CHECK_DIR ${CMAKE_BINARY_DIR}/windows_check)
if(TOVRA_MINGW_CXX AND TOVRA_MINGW_RC)
  add_test(NAME windows_cross_compile COMMAND ${CMAKE_COMMAND}
    -DCHECK_SOURCE_DIR=${PROJECT_SOURCE_DIR}/host/windows_check
    -DCHECK_BINARY_DIR=${TOVRA_WINDOWS_CHECK_DIR}
    -DVERSION_RC=${TOVRA_VERSION_RC}
    -DGENERATOR=${CMAKE_GENERATOR}
    -P ${PROJECT_SOURCE_DIR}/host/windows_check/run_check.cmake)
else()
  add_test(NAME windows_cross_compile COMMAND ${CMAKE_COMMAND} -E echo
    "skipped: x86_64-w64-mingw32-g++-posix or its windres is not installed (scripts/setup installs g++-mingw-w64-x86-64-posix)")
  set_tests_properties(windows_cross_compile PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
endif()
set_tests_properties(windows_cross_compile PROPERTIES FIXTURES_SETUP windows_resources TIMEOUT 300)
