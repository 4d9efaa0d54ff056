// CPrintStyleInfo and CPrintingSettings: the header and footer texts of the print styles, kept for
// each database user as one blob (SETTINGS.BB_PRINT). The blob: the magic 0xFF50524E, the version
// 0x00010000, the entry count (always 10), ten entries of six archived strings (header left, centre,
// right, footer left, centre, right) each followed by 32 reserved bytes, 256 reserved bytes and the
// magic again. Style 3 lives in slot 1 and style 2 in slot 2 (GetPrintStyleSlot); slot 9 belongs to
// no style and stays empty. GetPrintStyleProfileKey names the registry section of a style's layout.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/views/LibraryExport.h"

#include <vector>

class CDbManager;

namespace printstyle {
constexpr int kDaily = 1;
constexpr int kWeeklyCalendar = 2;
constexpr int kWeeklyAgenda = 3;
constexpr int kMonthly = 4;
constexpr int kTableRange = 5;
constexpr int kDetails = 6;
constexpr int kTable = 7;
constexpr int kMemo = 8;
constexpr int kCard = 9;
} // namespace printstyle

// "Printing\" and the style's key ("Printing\Calendar\Day" ...); "Printing" for a number outside 1..9.
QRVN_UIVIEWS_EXPORT CString GetPrintStyleProfileKey(int style);
// The caption name of a style ("Daily Style" ... "Card Style"); empty outside 1..9.
QRVN_UIVIEWS_EXPORT CString GetPrintStyleName(int style);
// The settings slot of a style, -1 outside 1..9.
QRVN_UIVIEWS_EXPORT int GetPrintStyleSlot(int style);

class QRVN_UIVIEWS_EXPORT CPrintStyleInfo {
public:
    virtual ~CPrintStyleInfo() = default;
    // 0..2 the header's left, centre and right text; 3..5 the footer's.
    CString m_texts[6];
    BOOL IsHeaderEmpty() const { return m_texts[0].IsEmpty() && m_texts[1].IsEmpty() && m_texts[2].IsEmpty(); }
    BOOL IsFooterEmpty() const { return m_texts[3].IsEmpty() && m_texts[4].IsEmpty() && m_texts[5].IsEmpty(); }
};

class QRVN_UIVIEWS_EXPORT CPrintingSettings {
public:
    static constexpr int kEntryCount = 10;
    static constexpr DWORD kMagic = 0xFF50524E;
    static constexpr DWORD kVersion = 0x00010000;

    CPrintingSettings();
    virtual ~CPrintingSettings() = default;

    // The entry of the style's slot; null outside 1..9.
    CPrintStyleInfo* GetStyleInfo(int style);
    void SetStyleInfo(int style, const CPrintStyleInfo& info);
    // The user's record: 0 with ten empty entries when there is none; 0x80040553 for a blob that is
    // not one (entries read before the fault keep their texts); the database's code otherwise.
    HRESULT Load(CDbManager& db);
    // Stores the ten entries as the user's record; the database's code.
    HRESULT Save(CDbManager& db);
    // The blob of the ten entries, and reading one back (0x80040553 when the blob is not one).
    std::vector<BYTE> ToBlob() const;
    HRESULT FromBlob(const std::vector<BYTE>& blob);

    std::vector<CPrintStyleInfo> m_entries;
};
