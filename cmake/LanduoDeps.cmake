# Third-party libraries, all from Debian packages (see scripts/install-deps.sh).
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Charts PrintSupport Svg Test)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# MuPDF ships static libraries; link its third-party bundle and system deps too.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
find_library(MUPDF_LIB mupdf REQUIRED)
find_library(MUPDF_THIRD_LIB mupdf-third REQUIRED)
find_path(MUPDF_INCLUDE_DIR mupdf/fitz.h REQUIRED)
add_library(landuo_mupdf INTERFACE)
target_include_directories(landuo_mupdf SYSTEM INTERFACE ${MUPDF_INCLUDE_DIR})
target_link_libraries(landuo_mupdf INTERFACE
  ${MUPDF_LIB} ${MUPDF_THIRD_LIB} mujs gumbo openjp2 jbig2dec jpeg z m
  PkgConfig::FREETYPE PkgConfig::HARFBUZZ Threads::Threads)

# qpdf through landuo_qpdf only: its headers want POINTERHOLDER_TRANSITION set
# in every unit that includes them (4: our code holds qpdf objects in
# std::shared_ptr and the old PointerHolder is not defined at all); defined
# here once, every unit sees the same qpdf API.
find_package(qpdf REQUIRED)          # qpdf::libqpdf
add_library(landuo_qpdf INTERFACE)
target_link_libraries(landuo_qpdf INTERFACE qpdf::libqpdf)
target_compile_definitions(landuo_qpdf INTERFACE POINTERHOLDER_TRANSITION=4)
# libzip's CMake package on Debian wants its command-line tools too; pkg-config does not.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)   # PkgConfig::LIBZIP
find_package(pugixml REQUIRED)       # pugixml::pugixml

find_library(GMP_LIB gmp REQUIRED)
find_library(GMPXX_LIB gmpxx REQUIRED)
add_library(landuo_gmp INTERFACE)
target_link_libraries(landuo_gmp INTERFACE ${GMPXX_LIB} ${GMP_LIB})

pkg_check_modules(GRAPHICSMAGICKPP IMPORTED_TARGET GraphicsMagick++)

if(LANDUO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LANDUO_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
