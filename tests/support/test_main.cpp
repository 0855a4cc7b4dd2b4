// One main for every test binary. A QApplication exists for the whole run (on
// the offscreen platform unless another is asked for), so fixtures can draw
// PDFs with fonts and GUI tests can show real widgets.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
