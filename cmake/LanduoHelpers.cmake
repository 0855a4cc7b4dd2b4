# landuo_add_gtest(NAME SOURCES... LIBS lib... [GUI])
# Builds one GoogleTest executable and registers its tests with ctest. Every
# test links the common test support; a GUI test drives windows and gets the
# windows' support and a QApplication, the others a QGuiApplication. Fixtures
# of PDFs and workbooks come by LIBS (landuo_test_pdf_fixtures,
# landuo_test_workbook_fixtures; see tests/support). Tests run under Qt's
# offscreen platform.
include(GoogleTest)
function(landuo_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    set(main landuo_test_windows)
  else()
    set(main landuo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} landuo_test_support ${main} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LANDUO_SAMPLES_DIR="${LANDUO_SAMPLES_DIR}"
    LANDUO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
