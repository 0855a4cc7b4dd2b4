/*
 * Lowers the process's soft file size limit in the constructor and puts the earlier value back in
 * the destructor, which does nothing if the limit was never changed.
 */
#include "tests/support/file_size_limit.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace landuo::test {

FileSizeLimit::FileSizeLimit(long long bytes)
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    // The hard limit stays as it is, so the soft one can be raised again later without privileges.
    oldSoft_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    (void)bytes;
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#ifdef Q_OS_UNIX
    if (!active_)
        return;
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(oldSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

}  // namespace landuo::test
