# Configures and builds the check project; any compiler or linker error fails the test.
foreach(step configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${CHECK_SOURCE_DIR} -B ${CHECK_BINARY_DIR} -G ${GENERATOR}
                -DCMAKE_TOOLCHAIN_FILE=${CHECK_SOURCE_DIR}/mingw_w64_x86_64.cmake -DTOVRA_VERSION_RC=${VERSION_RC})
  else()
    set(command ${CMAKE_COMMAND} --build ${CHECK_BINARY_DIR} --parallel 2)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Windows cross-compile check: ${step} failed (${result})")
  endif()
endforeach()
