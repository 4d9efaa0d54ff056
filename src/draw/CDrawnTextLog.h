// CDrawnTextLog: the texts the thread draws while the log is open, each with the pixel of its drawing
// surface where it starts (the left end of its baseline). Checks of what a window shows read it: a text
// the model holds but no paint drew is not shown. Logs nest; the newest open one records.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

#include <string>
#include <vector>

struct DrawnText {
    std::u16string text;
    POINT at{0, 0};
};

class QRVN_DRAW_EXPORT CDrawnTextLog {
public:
    CDrawnTextLog();
    ~CDrawnTextLog();
    CDrawnTextLog(const CDrawnTextLog&) = delete;
    CDrawnTextLog& operator=(const CDrawnTextLog&) = delete;

    const std::vector<DrawnText>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }
    // True when a drawn text holds the part and starts inside the rectangle (surface pixels).
    bool Holds(const std::u16string& part, const RECT& where) const;

    // Called by the text output of this library for every text it draws.
    static void Record(std::u16string text, POINT at);

private:
    std::vector<DrawnText> m_texts;
    CDrawnTextLog* m_outer;
};
