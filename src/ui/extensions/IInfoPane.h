// IInfoPane: the information pane above the view (its caption and search box), as the main window and
// the search commands reach it.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT IInfoPane {
public:
    virtual ~IInfoPane() = default;
    virtual BOOL IsPaneVisible() const = 0;
    // Height in pixels (counted into the canvas's minimum height while visible).
    virtual int GetPaneHeight() const = 0;
    // 0 leaves the search mode.
    virtual void SetSearchMode(int mode) = 0;
    // The search box's prompt after the preset search criteria changed.
    virtual void RefreshSearchPrompt() = 0;
    // Brushes and images again from the visual manager's colours.
    virtual void UpdateColors(BOOL onlyHighContrast) = 0;
};
