// ReminderCommands: the names of the reminder window's commands (cmd::k...), which the build writes
// from ReminderCommands.inc into ReminderCommandNames.h.
#pragma once

#include "ui/reminders/ReminderCommandNames.h"
