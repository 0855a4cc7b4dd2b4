#pragma once
// Diagnostic lines of the query on standard output and standard error (UTF-8);
// the user does not see them.

#include <QString>

namespace landuo::query {

void diagnostic_out(const QString& line);
void diagnostic_err(const QString& line);

}  // namespace landuo::query
