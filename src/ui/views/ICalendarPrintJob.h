// ICalendarPrintJob: what the calendar tables read of a print job when they lay out a printed list of
// items under day headings: the print style's profile section, the pages with their items, the
// colour mode, the shading switch and the headings' font and spacing. Printing implements it.
#pragma once

#include "draw/Gdi.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/base/CStringT.h"
#include "ui/views/LibraryExport.h"

#include <vector>

// The colour modes of a print job.
namespace printcolor {
constexpr int kColor = 0;
constexpr int kGrey = 1;
constexpr int kBlackAndWhite = 2;
} // namespace printcolor

class QRVN_UIVIEWS_EXPORT ICalendarPrintJob {
public:
    virtual ~ICalendarPrintJob() = default;
    // The print style's profile section.
    virtual CString GetStyleProfileKey() const = 0;
    virtual int GetCurrentPage() const = 0;
    // Records the page being printed.
    virtual void SetPrintingPage(int page) = 0;
    // The items of the page in print order (each receives the rectangle of its line); null for none.
    virtual std::vector<CBaseVisualItem*>* GetPageItems(int page) = 0;
    virtual int GetColorMode() const = 0;
    virtual BOOL IsShaded() const = 0;
    virtual int GetHeadingSpacing() const = 0;
    virtual HFONT GetHeadingFont() const = 0;
};
