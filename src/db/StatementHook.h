// StatementHook: a function run before each statement execution of the process, for tests that must
// act at a chosen point of an operation (the lost-connection tests stop the database server after the
// n-th statement of a save). Nothing runs while none is set; the program never sets one.
#pragma once

#include <functional>

void SetStatementHook(std::function<void()> hook);
// Runs the hook when one is set.
void RunStatementHook();
