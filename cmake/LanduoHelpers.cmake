# landuo_add_gtest(NAME SOURCES... LIBS lib... [GUI])
# Builds one GoogleTest executable and registers its tests with ctest.
# GUI tests run under Qt's offscreen platform.
include(GoogleTest)
function(landuo_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} landuo_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LANDUO_SAMPLES_DIR="${LANDUO_SAMPLES_DIR}"
    LANDUO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
