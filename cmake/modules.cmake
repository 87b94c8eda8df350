# One static library per folder, with its tests in tests/ beside the code.
#
#   dz_module(<target> DEPS <libs...> [TEST_DEPS <libs...>] [TEST_TIMEOUT <seconds>])
#
# Sources are the *.cpp and *.h files of the calling folder (new files are picked
# up on the next build). When a tests/ subfolder exists, its *.cpp files make the
# executable <target>_tests, run by CTest on the offscreen Qt platform.
function(dz_module name)
  cmake_parse_arguments(M "" "TEST_TIMEOUT" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  if(DZ_BUILD_TESTS AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(tsrcs)
      add_executable(${name}_tests ${tsrcs})
      target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} dz_testmain)
      dz_add_test(${name}_tests ${M_TEST_TIMEOUT})
    endif()
  endif()
endfunction()

# Registers a test executable with CTest: offscreen Qt, a timeout, no real modal window.
function(dz_add_test exe)
  set(timeout 300)
  if(ARGV1)
    set(timeout ${ARGV1})
  endif()
  add_test(NAME ${exe} COMMAND ${exe} --gtest_color=no)
  set_tests_properties(${exe} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DZ_TEST_DATA=${PROJECT_SOURCE_DIR}/testsupport/data;DZ_SHARED_DATA=${PROJECT_SOURCE_DIR}/schema/data")
endfunction()
