// Program entry: the application object, the launcher, the event loop.
#include "app/LanduoLauncher.h"
#include "app/qt_translations.h"
#include "app/shell_windows.h"
#include "app/start_folder.h"
#include "resources/resources.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A folder or invoice to open ("打开方式"), taken before the current
    // folder may change.
    const QStringList args = app.arguments();
    const QString openPath = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();
    landuo::shell::enter_start_folder();
    landuo::install_qt_translations(app);
    landuo::init_resources();
    landuo::shell::install_widget_dialogs();
    landuo::KickOff kickOff(openPath);
    return app.exec();
}
