/*
 * Holds the single context that all callers share, created on first use.
 */
#include "core/log/CoreContext.h"

CCoreContext& GetCoreContext()
{
    static CCoreContext context;
    return context;
}
