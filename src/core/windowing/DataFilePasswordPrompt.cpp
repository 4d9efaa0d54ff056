/*
 * Swaps and reads one atomic pointer, so threads may install and ask concurrently; nothing here
 * deletes a prompt.
 */
#include "core/windowing/DataFilePasswordPrompt.h"

#include <atomic>

namespace {
std::atomic<IDataFilePasswordPrompt*> g_prompt{nullptr};
}

IDataFilePasswordPrompt* SetDataFilePasswordPrompt(IDataFilePasswordPrompt* prompt)
{
    return g_prompt.exchange(prompt);
}

IDataFilePasswordPrompt* GetDataFilePasswordPrompt()
{
    return g_prompt.load();
}
