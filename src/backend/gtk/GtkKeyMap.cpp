/*
 * Turns X key values, hardware codes and modifier bits into the platform's virtual keys, scan
 * codes, extended flag and Alt commands. VirtualKeyOf tries the key value first, by range and then
 * by table, and falls back to the key's position. Where the table folds two physical keys into one
 * virtual key, IsExtendedKey looks at the key value again to tell them apart. The functions keep
 * no state, so they may be called in any order for an event.
 */
#include "backend/gtk/GtkKeyMap.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace {
// Several key values may share one virtual key, as Return and the keypad's Enter do. The table is
// searched from the top and the first match wins.
struct NamedKey {
    uint32_t keyval;
    WORD vk;
};

// Keys whose meaning is their name, the same on every layout.
constexpr NamedKey kNamedKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK}, {GDK_KEY_Tab, VK_TAB}, {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN}, {GDK_KEY_KP_Enter, VK_RETURN}, {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Caps_Lock, VK_CAPITAL}, {GDK_KEY_Escape, VK_ESCAPE}, {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE}, {GDK_KEY_Page_Up, VK_PRIOR}, {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END}, {GDK_KEY_Home, VK_HOME}, {GDK_KEY_Left, VK_LEFT}, {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT}, {GDK_KEY_Down, VK_DOWN}, {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE}, {GDK_KEY_Super_L, VK_LWIN}, {GDK_KEY_Super_R, VK_RWIN},
    {GDK_KEY_Menu, VK_APPS}, {GDK_KEY_Num_Lock, VK_NUMLOCK}, {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_Shift_L, VK_LSHIFT}, {GDK_KEY_Shift_R, VK_RSHIFT}, {GDK_KEY_Control_L, VK_LCONTROL},
    {GDK_KEY_Control_R, VK_RCONTROL}, {GDK_KEY_Alt_L, VK_LMENU}, {GDK_KEY_Alt_R, VK_RMENU},
    {GDK_KEY_Meta_L, VK_LMENU}, {GDK_KEY_Meta_R, VK_RMENU}, {GDK_KEY_ISO_Level3_Shift, VK_RMENU},
    // The keypad with Num Lock off gives the navigation keys; the platform keeps them apart from the
    // keypad digits by the key value, as the layout does.
    {GDK_KEY_KP_Home, VK_HOME}, {GDK_KEY_KP_Left, VK_LEFT}, {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_KP_Right, VK_RIGHT}, {GDK_KEY_KP_Down, VK_DOWN}, {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Down, VK_NEXT}, {GDK_KEY_KP_End, VK_END}, {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_KP_Delete, VK_DELETE}, {GDK_KEY_KP_Begin, 0x0C /* VK_CLEAR */},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY}, {GDK_KEY_KP_Add, VK_ADD}, {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL}, {GDK_KEY_KP_Separator, VK_DECIMAL}, {GDK_KEY_KP_Divide, VK_DIVIDE},
    // Punctuation of the US layout, shifted or not.
    {GDK_KEY_semicolon, VK_OEM_1}, {GDK_KEY_colon, VK_OEM_1}, {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_plus, VK_OEM_PLUS}, {GDK_KEY_comma, VK_OEM_COMMA}, {GDK_KEY_less, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS}, {GDK_KEY_underscore, VK_OEM_MINUS}, {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_greater, VK_OEM_PERIOD}, {GDK_KEY_slash, VK_OEM_2}, {GDK_KEY_question, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3}, {GDK_KEY_asciitilde, VK_OEM_3}, {GDK_KEY_dead_grave, VK_OEM_3},
    {GDK_KEY_bracketleft, VK_OEM_4}, {GDK_KEY_braceleft, VK_OEM_4}, {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bar, VK_OEM_5}, {GDK_KEY_bracketright, VK_OEM_6}, {GDK_KEY_braceright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7}, {GDK_KEY_quotedbl, VK_OEM_7}, {GDK_KEY_dead_acute, VK_OEM_7},
};

// Letter and digit keys by position: the evdev codes of the US layout's rows, plus X's 8.
WORD VirtualKeyOfPosition(uint16_t hardwareCode)
{
    // Each row's string is indexed by the code less the row's first code, so a string must hold as
    // many characters as its range has codes. Code 38 gives kHomeRow[0], 'A'; code 33 gives
    // kTopRow[9], 'P'.
    static constexpr char kDigitRow[] = "1234567890";   // codes 10..19
    static constexpr char kTopRow[] = "QWERTYUIOP";     // 24..33
    static constexpr char kHomeRow[] = "ASDFGHJKL";     // 38..46
    static constexpr char kBottomRow[] = "ZXCVBNM";     // 52..58
    if (hardwareCode >= 10 && hardwareCode <= 19)
        return WORD(kDigitRow[hardwareCode - 10]);
    if (hardwareCode >= 24 && hardwareCode <= 33)
        return WORD(kTopRow[hardwareCode - 24]);
    if (hardwareCode >= 38 && hardwareCode <= 46)
        return WORD(kHomeRow[hardwareCode - 38]);
    if (hardwareCode >= 52 && hardwareCode <= 58)
        return WORD(kBottomRow[hardwareCode - 52]);
    // Codes between and beyond the rows are no letter or digit keys; 0 tells the caller there is
    // no virtual key.
    return 0;
}
} // namespace

// The order matters: a Latin letter or digit in the key value wins over the position, so an AZERTY
// 'a' is 'A' although it sits where the US layout has Q. A Cyrillic es on code 54 matches no range
// and no table row, and its position gives kBottomRow[2], 'C'.
WORD VirtualKeyOf(uint32_t keyval, uint16_t hardwareCode)
{
    // Both cases of a letter give the capital, since virtual keys know no case; Shift is a key of
    // its own.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return WORD('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return WORD(keyval);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return WORD(keyval);
    // Keypad digits stay apart from the digit row: GDK_KEY_KP_5 gives VK_NUMPAD0 + 5, while
    // GDK_KEY_5 gives '5'.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return WORD(VK_NUMPAD0 + (keyval - GDK_KEY_KP_0));
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return WORD(VK_F1 + (keyval - GDK_KEY_F1));
    for (const NamedKey& k : kNamedKeys)
        if (k.keyval == keyval)
            return k.vk;
    // A letter of another script, or a symbol a layout puts where the US layout has a letter or a
    // digit (the French digit row): the key's position decides.
    return VirtualKeyOfPosition(hardwareCode);
}

bool IsExtendedKey(uint32_t keyval)
{
    // The keypad's own Home, arrows and Delete are left out on purpose: they share VK_HOME and the
    // like with the navigation block, and the missing flag is what tells them from it.
    switch (keyval) {
    case GDK_KEY_Control_R: case GDK_KEY_Alt_R: case GDK_KEY_ISO_Level3_Shift:
    case GDK_KEY_Insert: case GDK_KEY_Delete: case GDK_KEY_Home: case GDK_KEY_End:
    case GDK_KEY_Page_Up: case GDK_KEY_Page_Down: case GDK_KEY_Left: case GDK_KEY_Up:
    case GDK_KEY_Right: case GDK_KEY_Down: case GDK_KEY_KP_Enter: case GDK_KEY_KP_Divide:
    case GDK_KEY_Num_Lock: case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Menu:
        return true;
    default:
        return false;
    }
}

WORD ScanCodeOf(uint16_t hardwareCode)
{
    // Taking off X's 8 leaves the scan code: 38 gives 30 (0x1E), the A key. From 0x88 on the
    // result would reach 0x80 and no longer be a set-1 code, so it becomes 0.
    return hardwareCode >= 8 && hardwareCode < 0x88 ? WORD(hardwareCode - 8) : 0;
}

bool IsCommandKey(uint32_t keyval, uint32_t modifierState, char16_t& commandCharacter)
{
    // Cleared before the tests, so the caller finds 0 and no stale character when the key is no
    // command.
    commandCharacter = 0;
    if (!(modifierState & GDK_MOD1_MASK) || (modifierState & GDK_CONTROL_MASK))
        return false;
    // Values from 0xD800 up are not put into the single 16-bit unit; the key still counts as a
    // command then, with character 0, as an arrow key with Alt does.
    const uint32_t unicode = gdk_keyval_to_unicode(keyval);
    if (unicode > 0 && unicode < 0xD800)
        commandCharacter = char16_t(unicode);
    return true;
}
