#pragma once
// The state file supdata.dat: the program's only settings store. One record
// per line, GBK with CR LF line ends; every writer appends "CR LF + record"
// (so the file normally ends without a line end); the welcome flag on line 1
// is the one thing that is ever rewritten. Nothing is cached: every reader
// reads the file again.
//
// Writers never leave a half-written record: text that GBK cannot hold or
// that contains a line break is refused before anything is written, a failed
// append is cut back to the old length, and the rewrite goes through a
// temporary file that is renamed over the old one. Every failure is shown to
// the user through the Reporter (standard message window, "Warning"). A
// path that is a folder, a device or a pipe is never opened: readers find no
// records and writers report it.

#include "core/reporter.h"
#include "core/result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace landuo::state {

// File name of the state file.
inline constexpr char kStateFileName[] = "supdata.dat";

// The two texts of the welcome flag record (line 1).
inline constexpr char kWelcomeShown[] = "010600020000";
inline constexpr char kWelcomeSwitchedOff[] = "010600020001";

// Record prefixes.
inline const QString kCompanyPrefix = QStringLiteral("Company@ ");
inline const QString kTotalSummaryPrefix = QStringLiteral("综合汇总:");
inline const QString kNonBusinessPrefix = QStringLiteral("企经无关:");
inline const QString kExpenseClassPrefix = QStringLiteral("字典:");

// Where the state file lives: supdata.dat in the current working directory,
// unless a path was set (tests).
QString stateFilePath();
// Sets the state file's path; an empty path returns to the default.
void setStateFilePath(const QString& path);

// Creates the state file holding exactly the twelve characters of the
// "welcome shown" flag, with no line end, when it does not exist. A file that
// cannot be created is reported; the program goes on without it.
Status ensureStateFile(Reporter& reporter);

// All lines of the state file without their line ends (CR LF, LF and CR are
// all line ends). Nothing when the file is missing or cannot be read.
std::optional<QStringList> read_lines();

// Appends one record: a line end, then the text. Creates the file when
// missing. Refuses (writing nothing) text that GBK cannot represent or that
// holds a line break; reports every failure.
Status append_record(const QString& text, Reporter& reporter);
// Appends several records in one write; either all of them or none is written.
Status append_records(const QStringList& texts, Reporter& reporter);

// The value of the newest record with the prefix (the rest of its line), or
// nothing when there is none or the file cannot be read.
std::optional<QString> last_record_value(const QString& prefix);

// True for a line that is a working-folder record: an absolute folder path,
// Windows form (contains ":/") or Unix form (starts with "/"), that is not a
// setting record (a name of two or more characters, then ":" or "@"; so the
// settings tools add under their own prefixes are never taken for folders).
bool is_working_folder_record(const QString& line);
// The newest working-folder record, or nothing.
std::optional<QString> last_working_folder();
// Appends the folder as a working-folder record when it is set and differs
// from last_working_folder(); otherwise writes nothing.
Status record_working_folder(const QString& folder, Reporter& reporter);

// True when line 1 of the state file is the "welcome switched off" flag.
bool welcome_switched_off();
// Turns a first line "010600020000" into "010600020001", keeping every other
// byte of the file; a file with any other first line is left as it is. The
// file is rewritten through a temporary file, so a failure leaves it intact.
Status switch_welcome_off(Reporter& reporter);

}  // namespace landuo::state
