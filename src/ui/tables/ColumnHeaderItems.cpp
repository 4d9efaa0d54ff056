/*
 * Turns a field id into a header column by looking it up in a sorted built-in table and, failing
 * that, in the custom columns set by SetFieldNameCustomColumns. BuildColumnHeaderItemAtDpi does
 * the work; BuildColumnHeaderItem supplies the screen's DPI, and GetFieldDisplayName runs the same
 * build just to get the text. HeaderItemFieldId reverses the packing of lParam, so the two must
 * change together. The custom columns are one shared pointer, so the answer for an id outside the
 * table depends on what is installed at the time of the call.
 */
#include "ui/tables/ColumnHeaderItems.h"

#include "core/text/CStringTable.h"
#include "core/windowing/WindowHelpers.h"
#include "items/CCustomColumnMan.h"

#include <algorithm>
#include <iterator>

namespace {

// One built-in field. A row with an image index of 0 or more becomes an image column, and its
// field id must then fit in 16 bits, since the index is packed above it in lParam.
struct FieldName {
    UINT fieldId;
    UINT stringId;          // 0: the text below is the program's own
    const char16_t* text;   // the string table's English text, used when the table lacks the entry
    // Read for text columns only; an image column takes kImageColumnWidth, so changing its width
    // here has no effect.
    int width;              // at 96 DPI; image columns 18
    int image;              // index in the header image strip; -1 for a text column
};

// Sorted by field id.
const FieldName kFieldNames[] = {
    {1u, 59342, u"Icon", 18, 0},
    {2u, 59326, u"Recurring", 18, 1},
    {3u, 59402, u"Reminder", 18, 2},
    {4u, 59412, u"Notes", 18, 5},
    {5u, 59451, u"Locked", 18, 9},
    {6u, 59360, u"Priority", 18, 4},
    {7u, 59488, u"Attachment", 18, 6},
    {9u, 0, u"Folder", 90, -1},
    {10u, 59449, u"Created", 130, -1},
    {11u, 59450, u"Modified", 130, -1},
    {12u, 59463, u"Deleted", 130, -1},
    {13u, 59486, u"Owner", 130, -1},
    {14u, 0, u"Title (Name)", 200, -1},
    {15u, 59325, u"Title", 200, -1},
    {16u, 59447, u"Location", 130, -1},
    {17u, 59405, u"Reminder Time", 130, -1},
    {18u, 59394, u"Categories", 130, -1},
    {19u, 59412, u"Notes", 200, -1},
    {256u, 59327, u"Start", 130, -1},
    {257u, 59413, u"End", 130, -1},
    {258u, 59340, u"Duration", 90, -1},
    {259u, 59478, u"Availability", 18, 7},
    {260u, 59479, u"Start Day", 130, -1},
    {512u, 0, u"Last Name", 90, -1},
    {513u, 0, u"First Name", 90, -1},
    {514u, 0, u"Middle Name", 90, -1},
    {515u, 0, u"Title", 45, -1},
    {516u, 0, u"Suffix", 45, -1},
    {517u, 0, u"File As", 200, -1},
    {518u, 0, u"Full Name", 200, -1},
    {519u, 0, u"Company", 130, -1},
    {520u, 0, u"Job Title", 130, -1},
    {768u, 0, u"Note Date", 90, -1},
    {1024u, 59401, u"Complete", 18, 3},
    {1025u, 59403, u"Start Date", 90, -1},
    {1026u, 59361, u"Due Date", 90, -1},
    {1027u, 59404, u"Date Completed", 90, -1},
    {1028u, 59391, u"Status", 90, -1},
    {1029u, 59362, u"% Complete", 45, -1},
    {1280u, 59443, u"Schedule Date", 130, -1},
    {1281u, 59391, u"Status", 200, -1},
    {1536u, 59443, u"Schedule Date", 130, -1},
    {1537u, 59483, u"Due In", 90, -1},
    {1538u, 59482, u"Notified", 55, -1},
    {1539u, 59485, u"Snooze", 90, -1},
    {1540u, 59484, u"Active sound", 18, 8},
    {0x049DE02Du, 0, u"ICQ", 90, -1},
    {0x0690B596u, 0, u"Yahoo", 90, -1},
    {0x07D96404u, 0, u"Facebook", 130, -1},
    {0x09C82EEFu, 0, u"GoogleTalk", 90, -1},
    {0x0CB7742Eu, 0, u"Other Address", 200, -1},
    {0x13D9F48Au, 0, u"Web Page", 130, -1},
    {0x17C36310u, 0, u"Work Page", 130, -1},
    {0x2289096Fu, 0, u"Primary Phone", 90, -1},
    {0x2D374FC8u, 0, u"Twitter", 130, -1},
    {0x4220E77Fu, 0, u"Primary Email", 130, -1},
    {0x42DFF05Du, 0, u"QQ", 90, -1},
    {0x48578B25u, 0, u"Work Phone", 90, -1},
    {0x4FD401BEu, 0, u"Pager", 90, -1},
    {0x525DB777u, 0, u"Telex", 90, -1},
    {0x587B2B8Bu, 0, u"Profile", 130, -1},
    {0x603A1931u, 0, u"Other Fax", 90, -1},
    {0x72730158u, 0, u"Home Page", 130, -1},
    {0x74FAD4CAu, 0, u"Company Phone", 90, -1},
    {0x77585C05u, 0, u"Home Phone", 90, -1},
    {0x780F7089u, 0, u"Radio", 90, -1},
    {0x88F5C627u, 0, u"Home Address", 200, -1},
    {0x9067C903u, 0, u"Other Phone 2", 90, -1},
    {0x91FF7B5Eu, 0, u"Work Address", 200, -1},
    {0x9D33F6CEu, 0, u"Personal Email", 130, -1},
    {0x9DB1BD7Bu, 0, u"Callback", 90, -1},
    {0xA339EF6Au, 0, u"Home Phone 2", 90, -1},
    {0xABCAEEBFu, 0, u"Blog", 130, -1},
    {0xAE51BF0Eu, 0, u"Work Email", 130, -1},
    {0xB87CA705u, 0, u"Jabber", 90, -1},
    {0xBA335213u, 0, u"Work Phone 2", 90, -1},
    {0xBA6D47EAu, 0, u"Skype", 90, -1},
    {0xC682F3A2u, 0, u"ISDN", 90, -1},
    {0xC6FEB8FFu, 0, u"Email 3", 130, -1},
    {0xCB07C415u, 0, u"Mobile Phone", 90, -1},
    {0xD1B6DDE4u, 0, u"Home Fax", 90, -1},
    {0xD8790C3Eu, 0, u"LinkedIn", 130, -1},
    {0xD93EC67Eu, 0, u"Work Fax", 90, -1},
    {0xDB247F6Fu, 0, u"Other Phone", 90, -1},
    {0xDFE589BEu, 0, u"Email 2", 130, -1},
    {0xE65A41EAu, 0, u"Car", 90, -1},
    {0xF0000000u, 0, u"Work Address Country", 130, -1},
    {0xF0000001u, 0, u"Work Address ZIP", 90, -1},
    {0xF0000002u, 0, u"Work Address State", 90, -1},
    {0xF0000003u, 0, u"Work Address City", 90, -1},
    {0xF0000004u, 0, u"Work Address Street", 130, -1},
    {0xF0000007u, 0, u"Home Address Country", 130, -1},
    {0xF0000008u, 0, u"Home Address ZIP", 90, -1},
    {0xF0000009u, 0, u"Home Address State", 90, -1},
    {0xF000000Au, 0, u"Home Address City", 90, -1},
    {0xF000000Bu, 0, u"Home Address Street", 130, -1},
    {0xF000000Eu, 0, u"Other Address Country", 130, -1},
    {0xF000000Fu, 0, u"Other Address ZIP", 90, -1},
    {0xF0000010u, 0, u"Other Address State", 90, -1},
    {0xF0000011u, 0, u"Other Address City", 90, -1},
    {0xF0000012u, 0, u"Other Address Street", 130, -1},
    {0xF0000015u, 0, u"Department", 130, -1},
    {0xF0000016u, 0, u"Office", 130, -1},
    {0xF0000017u, 0, u"Profession", 130, -1},
    {0xF0000018u, 0, u"Manager's Name", 130, -1},
    {0xF0000019u, 0, u"Manager's Phone", 90, -1},
    {0xF000001Au, 0, u"Assistant's Name", 130, -1},
    {0xF000001Bu, 0, u"Assistant's Phone", 90, -1},
    {0xF000001Cu, 0, u"Nickname", 90, -1},
    {0xF000001Du, 0, u"Spouse", 90, -1},
    {0xF000001Eu, 0, u"Children", 130, -1},
    {0xF000001Fu, 0, u"Hobbies", 130, -1},
    {0xF0000020u, 0, u"Birthday", 90, -1},
    {0xF0000021u, 0, u"Anniversary", 90, -1},
    {0xF0000022u, 0, u"Gender", 90, -1},
    {0xF58F0E65u, 0, u"TTY/TDD", 90, -1},
};

// Not owned: the object must stay alive until another pointer or null is set, because each lookup
// that misses the table reads it.
const CCustomColumnMan* g_customColumns = nullptr;

// Binary search, which works only while the rows stay in ascending unsigned order; a row added out
// of place can make itself or others unfindable.
const FieldName* FindFieldName(UINT fieldId)
{
    const FieldName* end = std::end(kFieldNames);
    const FieldName* found = std::lower_bound(std::begin(kFieldNames), end, fieldId,
                                              [](const FieldName& f, UINT id) { return f.fieldId < id; });
    // The search stops at the first id not below the wanted one, so a gap must be ruled out: 8
    // lands on the row of 9 and gives null, and an id above the last row gives end.
    return found != end && found->fieldId == fieldId ? found : nullptr;
}

CString FieldNameText(const FieldName& field)
{
    if (field.stringId != 0) {
        if (const char16_t* text = stringtable::Find(field.stringId))
            return CString(text);
        return CString();
    }
    return CString(field.text);
}

void CopyText(HDITEMW& item, const CString& text)
{
    // Without a buffer the text is skipped but the build still succeeds, so a caller can ask for
    // the width and format alone.
    if (!item.pszText || item.cchTextMax <= 0)
        return;
    // One character is kept back for the terminator: a buffer of 80 takes at most 79 characters,
    // and a buffer of 1 gets just the terminator.
    const int length = std::min(text.GetLength(), item.cchTextMax - 1);
    std::copy_n(text.GetString(), length, item.pszText);
    item.pszText[length] = 0;
}

} // namespace

void SetFieldNameCustomColumns(const CCustomColumnMan* columns)
{
    g_customColumns = columns;
}

const CCustomColumnMan* GetFieldNameCustomColumns()
{
    return g_customColumns;
}

bool BuildColumnHeaderItem(UINT fieldId, HDITEMW& item)
{
    return BuildColumnHeaderItemAtDpi(fieldId, item, GetScreenDpiY());
}

bool BuildColumnHeaderItemAtDpi(UINT fieldId, HDITEMW& item, int dpi)
{
    // These fields are set before the lookup, so they are changed even when the function returns
    // false; fmt, cxy and the text are then left as the caller had them.
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
    item.lParam = LPARAM(fieldId);
    item.iImage = -1;
    // HDI_ORDER is not in the mask, so the header control ignores this value unless the caller
    // adds the bit.
    item.iOrder = -1;
    if (const FieldName* field = FindFieldName(fieldId)) {
        if (field->image >= 0) {
            item.mask |= HDI_IMAGE;
            item.fmt = HDF_IMAGE;
            item.cxy = kImageColumnWidth;
            // The image index goes into the high word and the id stays in the low word: Priority,
            // id 6 with image 4, gives 0x00040006. iImage itself stays -1.
            item.lParam = LPARAM(fieldId | (UINT(field->image) << 16));
        } else {
            item.fmt = HDF_STRING;
            // MulDiv rounds to the nearest pixel: a width of 130 at 120 DPI is 162.5 and becomes
            // 163, while at 96 DPI it stays 130.
            item.cxy = MulDiv(field->width, dpi, 96);
        }
        CopyText(item, FieldNameText(*field));
        return true;
    }
    // Custom columns are asked last, so a built-in field wins over a custom one with the same id.
    if (!g_customColumns)
        return false;
    const CString name = g_customColumns->GetFieldName(fieldId, true);
    // An empty name is taken as an unknown field, so no column without a caption is built from the
    // custom columns.
    if (name.IsEmpty())
        return false;
    item.fmt = HDF_STRING;
    item.cxy = MulDiv(kCustomColumnWidth, dpi, 96);
    CopyText(item, name);
    return true;
}

CString GetFieldDisplayName(UINT fieldId)
{
    // Left uninitialized on purpose of the return below: it is read only after a successful build,
    // which has written at least a terminator. Names longer than 79 characters are cut.
    char16_t buffer[80];
    HDITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 80;
    // The DPI affects only the width, which is dropped here, so the unscaled 96 will do.
    return BuildColumnHeaderItemAtDpi(fieldId, item, 96) ? CString(buffer) : CString();
}

UINT HeaderItemFieldId(const HDITEMW& item)
{
    // The format decides how to read lParam. Text columns need all 32 bits, since ids such as
    // 0xF0000020 would lose their high word under the mask; an image column's 0x00040006 gives
    // back 6. An item read from a header must therefore have both its format and lParam filled in.
    return (item.fmt & HDF_IMAGE) ? UINT(item.lParam & 0xFFFF) : UINT(item.lParam);
}
