#include "ui/tables/ITableQuestions.h"

namespace {
// The interface thread's questions (one program, one set of dialogs).
ITableQuestions* g_questions = nullptr;
} // namespace

ITableQuestions* GetTableQuestions()
{
    return g_questions;
}

void SetTableQuestions(ITableQuestions* questions)
{
    g_questions = questions;
}
