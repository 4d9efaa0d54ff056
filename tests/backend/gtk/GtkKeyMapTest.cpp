#include "backend/gtk/GtkKeyMap.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

TEST(GtkKeyMap, NamedKeysGoByKeyValue)
{
    const struct { uint32_t keyval; uint16_t code; WORD vk; } cases[] = {
        {GDK_KEY_Return, 36, VK_RETURN},     {GDK_KEY_KP_Enter, 104, VK_RETURN}, {GDK_KEY_F1, 67, VK_F1},
        {GDK_KEY_F12, 96, VK_F12},           {GDK_KEY_Left, 113, VK_LEFT},       {GDK_KEY_KP_Left, 83, VK_LEFT},
        {GDK_KEY_KP_4, 83, VK_NUMPAD0 + 4},  {GDK_KEY_Control_R, 105, VK_RCONTROL},
        {GDK_KEY_ISO_Left_Tab, 23, VK_TAB},  {GDK_KEY_Shift_L, 50, VK_LSHIFT},   {GDK_KEY_comma, 59, VK_OEM_COMMA},
        {GDK_KEY_less, 59, VK_OEM_COMMA},    {GDK_KEY_Escape, 9, VK_ESCAPE},     {GDK_KEY_Delete, 119, VK_DELETE},
        {GDK_KEY_KP_Divide, 106, VK_DIVIDE}, {GDK_KEY_ISO_Level3_Shift, 108, VK_RMENU},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.keyval, c.code), c.vk) << std::hex << c.keyval;
}

TEST(GtkKeyMap, LettersAndDigitsFollowTheLayoutWhenLatinElseThePosition)
{
    const struct { uint32_t keyval; uint16_t code; WORD vk; } cases[] = {
        {GDK_KEY_c, 54, 'C'},                 // US layout
        {GDK_KEY_C, 54, 'C'},                 // with Shift
        {GDK_KEY_Cyrillic_es, 54, 'C'},       // Russian layout: the C key still copies
        {GDK_KEY_Greek_psi, 54, 'C'},         // Greek layout
        {GDK_KEY_a, 24, 'A'},                 // French layout: A where the US layout has Q
        {GDK_KEY_ampersand, 10, '1'},         // French digit row without Shift
        {GDK_KEY_eacute, 11, '2'},
        {GDK_KEY_1, 10, '1'},
        {GDK_KEY_z, 52, 'Z'},
        {GDK_KEY_hebrew_shin, 38, 'A'},
        {GDK_KEY_VoidSymbol, 200, 0},         // a key with no code
        {GDK_KEY_Cyrillic_ha, 34, 0},         // the Russian layout's [ key: no letter position
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.keyval, c.code), c.vk) << std::hex << c.keyval;
}

TEST(GtkKeyMap, ExtendedKeysAndScanCodes)
{
    EXPECT_TRUE(IsExtendedKey(GDK_KEY_Control_R));
    EXPECT_TRUE(IsExtendedKey(GDK_KEY_Right));
    EXPECT_TRUE(IsExtendedKey(GDK_KEY_KP_Enter));
    EXPECT_FALSE(IsExtendedKey(GDK_KEY_Control_L));
    EXPECT_FALSE(IsExtendedKey(GDK_KEY_KP_Right)); // the keypad's own arrows are not extended
    EXPECT_FALSE(IsExtendedKey(GDK_KEY_a));
    EXPECT_EQ(ScanCodeOf(54), 0x2E); // C
    EXPECT_EQ(ScanCodeOf(9), 0x01);  // Escape
    EXPECT_EQ(ScanCodeOf(3), 0);
    EXPECT_EQ(ScanCodeOf(300), 0);
}

TEST(GtkKeyMap, AltAndAKeyIsACommandWithTheKeysOwnCharacter)
{
    // The input method makes no text of Alt+N: without its own character the key would make no
    // WM_SYSCHAR, and no dialog's mnemonic or menu bar would answer it.
    const struct { uint32_t keyval; uint32_t state; bool command; char16_t character; } cases[] = {
        {GDK_KEY_n, GDK_MOD1_MASK, true, u'n'},
        {GDK_KEY_N, GDK_MOD1_MASK | GDK_SHIFT_MASK, true, u'N'},
        {GDK_KEY_Down, GDK_MOD1_MASK, true, 0},
        {GDK_KEY_n, GDK_MOD1_MASK | GDK_CONTROL_MASK, false, 0}, // Ctrl+Alt: not a command key
        {GDK_KEY_at, GDK_MOD5_MASK, false, 0},                   // AltGr+Q on a German layout: text
        {GDK_KEY_n, 0, false, 0},
    };
    for (const auto& c : cases) {
        char16_t character = u'?';
        EXPECT_EQ(IsCommandKey(c.keyval, c.state, character), c.command) << std::hex << c.keyval << " " << c.state;
        EXPECT_EQ(character, c.character) << std::hex << c.keyval << " " << c.state;
    }
}
