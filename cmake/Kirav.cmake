include(GoogleTest)

# One library per layer: every .cpp below its folders belongs to it, so a new file needs no
# edit here. A layer without sources yet becomes an interface library.
function(kirav_library name)
  cmake_parse_arguments(K "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(dir ${K_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(ex ${K_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${K_DEPS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${K_DEPS})
  endif()
endfunction()

# One test executable per area; every .cpp of the folder goes in. ctest runs each test case
# as its own process with offscreen Qt (PLATFORM: another Qt platform text, such as offscreen
# with a screen configuration).
function(kirav_test name dir)
  cmake_parse_arguments(K "" "PLATFORM" "DEPS" ${ARGN})
  if(NOT K_PLATFORM)
    set(K_PLATFORM offscreen)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${K_DEPS} kirav_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KIRAV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                             KIRAV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${K_PLATFORM}" TIMEOUT 300)
endfunction()
