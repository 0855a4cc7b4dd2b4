#pragma once
// What the two setting editors share as windows: where their messages go and
// the traits of a tool window.

#include "core/reporter.h"

#include <memory>

class QWidget;

namespace landuo::classification {

// The reporter an editor uses: the given one, or else a window reporter
// (standard message window, message boxes) that `owned` keeps.
Reporter* reporter_or_windows(Reporter* given, std::unique_ptr<Reporter>& owned);

// A parentless tool window with the program's icon, deleted once closed, at
// its opening size.
void make_tool_window(QWidget* window, int width, int height);

}  // namespace landuo::classification
