#include "windows/contactuswindow.h"

#include "windows/window_icon.h"
#include "resources/resources.h"

#include <QPixmap>

namespace landuo::windows {

ContactWindow::ContactWindow()
{
    setupUi(this);
    make_family_window(this);
    init_resources();
    // The label scales its contents; render the vector image at the label's size.
    const QIcon qr(QString::fromLatin1(qr_image_path));
    label_qr_image->setPixmap(qr.pixmap(label_qr_image->maximumSize()));
    show();
}

}  // namespace landuo::windows
