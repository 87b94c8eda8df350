# One static library per folder, with its tests in tests/ beside the code.
#
#   dz_module(<target> DEPS <libs...> [PRIVATE_DEPS <libs...>] [TEST_DEPS <libs...>]
#             [TEST_TIMEOUT <seconds>])
#
# PRIVATE_DEPS are linked for the library's own sources only: their headers and compile
# settings do not reach the libraries that list this one (the shell's message box, which
# alone below the windows links the services and the widgets).
#
# Sources are the *.cpp and *.h files of the calling folder (new files are picked
# up on the next build). When a tests/ subfolder exists, its *.cpp files make the
# executable <target>_tests, run by CTest on the offscreen Qt platform.
function(dz_module name)
  cmake_parse_arguments(M "" "TEST_TIMEOUT" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES DZ_MODULE ON)
  if(DZ_BUILD_TESTS AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(tsrcs)
      add_executable(${name}_tests ${tsrcs})
      target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} dz_testmain)
      set_target_properties(${name}_tests PROPERTIES DZ_TESTS_OF ${name})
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

# Writes <build>/layering.txt for cmake/check_layering.sh and cmake/check_reasons.sh: every
# library and program of the project, its sources, the targets it links directly and, for a
# test program, the library it tests. Deferred to the end of the top folder, so that sources
# and links added after dz_module (target_sources, target_link_libraries) are in it too.
function(dz_write_layering)
  set(out "root ${PROJECT_SOURCE_DIR}\n")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      string(APPEND out "target ${t} ${type}\n")
      get_target_property(tdir ${t} SOURCE_DIR)
      file(RELATIVE_PATH reldir ${PROJECT_SOURCE_DIR} ${tdir})
      get_target_property(module ${t} DZ_MODULE)
      if(module)
        string(APPEND out "folder ${t} ${reldir}\n")
      endif()
      get_target_property(tested ${t} DZ_TESTS_OF)
      if(tested)
        string(APPEND out "tests ${t} ${tested}\n")
      endif()
      get_target_property(srcs ${t} SOURCES)
      foreach(s IN LISTS srcs)
        if(s MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${tdir} NORMALIZE OUTPUT_VARIABLE abs)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${abs} NORMALIZE inside)
        if(inside)
          file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
          string(APPEND out "source ${t} ${rel}\n")
        endif()
      endforeach()
      # Every target it links directly, as written (the imported ones too: Qt6::Widgets), for
      # check_reasons.sh; check_layering.sh reads the links the build evaluates instead.
      get_target_property(links ${t} LINK_LIBRARIES)
      foreach(l IN LISTS links)
        if(TARGET ${l})
          string(APPEND out "link ${t} ${l}\n")
        endif()
      endforeach()
    endforeach()
  endwhile()
  # Where Qt's widget headers are: the check refuses them below the windows.
  if(TARGET Qt6::Widgets)
    get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d IN LISTS dirs)
      if(d MATCHES "/QtWidgets$" AND IS_DIRECTORY ${d})
        string(APPEND out "qtwidgets ${d}\n")
      endif()
    endforeach()
  endif()
  # The libraries of Qt's widgets and print dialogs: the check refuses their symbols below the
  # windows.
  foreach(qt Qt6::Widgets Qt6::PrintSupport)
    if(TARGET ${qt})
      get_target_property(location ${qt} LOCATION)
      if(location)
        string(APPEND out "qtlib ${qt} ${location}\n")
      endif()
    endif()
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layering.txt "${out}")
  # check_layering.sh draws the links with cmake --graphviz, which reads its options here:
  # the one graph of every target, none for each target apart.
  file(WRITE ${PROJECT_BINARY_DIR}/CMakeGraphVizOptions.cmake
    "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dz_write_layering)
