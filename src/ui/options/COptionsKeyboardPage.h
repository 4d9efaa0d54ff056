// COptionsKeyboardPage: the eight global hot keys (30912). A key pressed without a modifier becomes
// Ctrl+Alt with it. The save hands each value to the hidden frame (IOptionsHost::UpdateHotKey) and
// stores only what the system accepted; a refused combination is left out without a word. A page
// never shown changes nothing.
#pragma once

#include "controls/CHotKeyCtrl.h"
#include "ui/options/COptionsPage.h"

#include <array>

class QRVN_UIOPTIONS_EXPORT COptionsKeyboardPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30912;
    struct HotKeyRow {
        int control;
        const char16_t* key; // "Common"
        int id;              // the hot key's id with the frame
    };
    static constexpr std::array<HotKeyRow, 8> kRows{{{1120, u"HKMW", 125}, {1125, u"HKAS", 132}, {1122, u"HKNC", 126},
                                                     {1121, u"HKNE", 127}, {1124, u"HKNN", 128}, {1123, u"HKNT", 129},
                                                     {1126, u"HKMA", 130}, {1127, u"HKSA", 131}}};

    explicit COptionsKeyboardPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL SaveOptions() override;
    void LoadOptions();

    std::array<WORD, 8> m_values{}; // in the rows' order

private:
    std::array<CHotKeyCtrl, 8> m_controls;
};
