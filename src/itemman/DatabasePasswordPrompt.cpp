/*
 * Holds one process-wide prompt pointer, exchanged atomically and never deleted here.
 */
#include "itemman/DatabasePasswordPrompt.h"

#include <atomic>

namespace {
std::atomic<IDatabasePasswordPrompt*> g_prompt{nullptr};
} // namespace

IDatabasePasswordPrompt* SetDatabasePasswordPrompt(IDatabasePasswordPrompt* prompt) { return g_prompt.exchange(prompt); }

bool AskDatabasePassword(HWND parent, CString& password)
{
    // Loaded once, so the null test and the call use the same pointer.
    IDatabasePasswordPrompt* prompt = g_prompt.load();
    return prompt != nullptr && prompt->Ask(parent, password);
}
