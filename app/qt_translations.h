#pragma once
// Qt's own texts in Simplified Chinese: the buttons and labels of file
// dialogs, message boxes and the other standard dialogs ("取消", "是", "查看：").
// Every other text of the program is Chinese already.

class QCoreApplication;

namespace landuo {

// Loads Qt's Simplified-Chinese translations into `app`: from the
// "translations" folder the program ships (core/data_files.h: beside the
// program in the Windows package, the data folder in the Debian one) or else
// from Qt's own translation folder. False when neither has them;
// the dialogs then stay in English.
bool install_qt_translations(QCoreApplication& app);

}  // namespace landuo
