#pragma once
// The program's compiled-in images. They live in a static library, so the
// program entry (and any test that wants them) registers them once with
// init_resources() before the first window is built.

#include <QIcon>
#include <QString>

namespace landuo {

inline const char* const window_icon_path = ":/icons/landuo.svg";
inline const char* const logo_path = ":/images/logo.svg";
inline const char* const qr_image_path = ":/images/qr.svg";

// Registers the images; calling it again does nothing.
void init_resources();

// The icon every window of the program shows.
QIcon window_icon();

}  // namespace landuo
