/*
 * Switches off the general and the error log for fuzzing.
 */
#include "FuzzCheck.h"
#include "platform/log/Log.h"

namespace trv::fuzz {

void quietLogs()
{
    generalLog().setEnabled(false);
    errorLog().setEnabled(false);
}

} // namespace trv::fuzz
