/*
 * Writes a line as UTF-8 to standard output or standard error and flushes it, so it appears at
 * once.
 */
#include "query/diagnostics.h"

#include <cstdio>

namespace landuo::query {

void diagnostic_out(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void diagnostic_err(const QString& line)
{
    std::fputs((QStringLiteral("ERROR: ") + line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace landuo::query
