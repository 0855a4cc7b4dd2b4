#include "resources/resources.h"

// Q_INIT_RESOURCE declares a function at namespace scope, so it is called
// from a plain function outside the landuo namespace.
static void register_landuo_resources() { Q_INIT_RESOURCE(landuo); }

namespace landuo {

void init_resources()
{
    static const bool done = (register_landuo_resources(), true);
    (void)done;
}

QIcon window_icon()
{
    init_resources();
    return QIcon(QString::fromLatin1(window_icon_path));
}

}  // namespace landuo
