/*
 * Holds the one program-wide set of path values, created on first use.
 */
#include "state/program_values.h"

namespace landuo::state {

ProgramValues& program_values()
{
    static ProgramValues values;
    return values;
}

}  // namespace landuo::state
