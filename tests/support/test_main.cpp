// One main for every test binary: a QApplication-free Qt setup is enough for
// core tests; GUI tests create their own QApplication through guiApp().
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
