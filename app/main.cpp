// Program entry: the application object, the launcher, the event loop.
#include "app/LanduoLauncher.h"
#include "app/qt_translations.h"
#include "app/shell_windows.h"
#include "resources/resources.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    landuo::install_qt_translations(app);
    landuo::init_resources();
    landuo::shell::install_widget_dialogs();
    landuo::KickOff kickOff;
    return app.exec();
}
