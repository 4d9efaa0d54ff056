// CPrintOptionsWeekAgendaPage: the weekly agenda style's page: the fonts, the colour mode, "Wrap text", overflow items and what an item prints, all of the common part.
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsWeekAgendaPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30903;
    CPrintOptionsWeekAgendaPage(int style, int sourceKind) : CPrintOptionsBasePage(style, sourceKind, kTemplateId) {}
};
