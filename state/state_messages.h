#pragma once
// What the user is told when the state file cannot take a record. Used inside
// the state library only.

#include "core/reporter.h"
#include "core/result.h"

#include <QString>

namespace landuo::state {

// NotRegular: the path is a folder, a device, a pipe or another special file.
enum class FileFailure { Create, Append, Rewrite, NotRegular };

// Shows the failure in the standard message window ("Warning", 500 x 200) and
// returns it as a failed Status with the same text.
Status report_file_failure(Reporter& reporter, FileFailure kind, const QString& path, const QString& reason);

// Refuses, with a message, record text that GBK cannot represent or that
// holds a line break (it would split the record).
Status check_record_text(const QString& text, Reporter& reporter);

// The characters of the text that GBK cannot represent, each once, in order.
QString unencodable_characters(const QString& text);

// Shows a warning in the standard message window, 500 x 200.
void warn(Reporter& reporter, const QString& text);

}  // namespace landuo::state
