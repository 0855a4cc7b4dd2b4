// One main for every test binary. The application object exists for the whole
// run, on the offscreen platform unless another is asked for: a QApplication
// for the tests that drive windows (built with LANDUO_TEST_WIDGETS), else a
// QGuiApplication, so fixtures can draw PDFs with fonts.
#include <gtest/gtest.h>
#ifdef LANDUO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
