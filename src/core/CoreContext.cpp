/*
 * Keeps one context for the whole process, built on first use.
 */
#include "CoreContext.h"

CCoreContext& GetCoreContext()
{
    static CCoreContext context;
    return context;
}
