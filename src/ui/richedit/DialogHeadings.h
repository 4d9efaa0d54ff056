// DialogHeadings: the insert dialogs' caption lines in a bold copy of the dialog's font, which the
// dialog owns.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CWnd.h"

#include <initializer_list>

void BoldenHeadings(CWnd& dialog, CFont& bold, std::initializer_list<CWnd*> headings);
