/*
 * Fills contact lists and contact cards with one visual item per database row. For a list, the
 * shown fields are mapped to columns through one table, the columns are declared in a getter, and
 * the cheapest source that can deliver them is chosen: a view, a narrow list procedure or the full
 * report procedure. The same cell list then drives the filling of each item, so declaring and
 * filling must make the same choices. Cards use a fixed set of fields and one procedure, and
 * differ only in the size of the picture box. Both paths end without reading when the search
 * cannot be read, and both check the folder first.
 */
#include "procs/DbContactReports.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/CByteStream.h"
#include "core/text/StringConversions.h"
#include "core/windowing/WindowHelpers.h"
#include "db/ColumnIds.h"
#include "db/LogDbStatus.h"
#include "items/CBaseColumnField.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CCardVisualItem.h"
#include "items/views/IReportTable.h"
#include "platform/images/CRasterImage.h"
#include "platform/images/ImageScaling.h"
#include "platform/window/WindowTypes.h"
#include "procs/DbItemReports.h"
#include "procs/DbItemRows.h"
#include "procs/DbReportRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kNotesLength = 255;
// Applied to addresses and children before their carriage returns are replaced, so the shown text
// can be a little longer than this.
constexpr int kShownTextLength = 255;
// Two numbers of eight hexadecimal digits each, the field identifier and the value's length,
// precede each user-defined value.
constexpr int kCustomRecordHead = 16;
// Edge lengths of the square picture boxes at 96 dpi; RunCards scales them to the screen.
constexpr int kBusinessCardBox = 52;
constexpr int kSimpleCardBox = 38;
constexpr int kDefaultDpi = 96;
constexpr HRESULT kPictureUnusable = static_cast<HRESULT>(0x8000FFFF);

// How a contact column becomes its cell.
enum class Cell {
    Text,        // a text cell, empty for NULL
    Street,      // only when not NULL; carriage returns become blanks
    Address,     // only when not NULL; 255 characters, carriage returns become ", "
    Children,    // as Address, then trailing blanks and commas removed
    Date,        // as stored, date only
    Integer,
    NotesFlag,   // flag 0x200
    AttachFlag,  // flag 0x400
    Created,     // UTC to local time
    Categories,
    Notes,       // carriage returns become blanks
};

// Describes how one field is fetched and shown. The width also decides the declared type: above 0
// the column is a string, otherwise the cell kind selects a date or an integer, so a text entry
// needs a width.
struct ContactColumn {
    UINT field;
    int column;
    int width; // text length; 0 for other columns
    Cell cell;
};

// The order here does not affect the display, since cells follow the requested fields. A field
// identifier missing here is looked up among the user-defined fields, unless NeedsNoColumn knows
// it.
constexpr ContactColumn kContactColumns[] = {
    {fieldid::kNotesIcon, COLID_F_NOTES, 0, Cell::NotesFlag},
    {fieldid::kAttachment, COLID_FLAG_ATTACH, 0, Cell::AttachFlag},
    {fieldid::kCreated, COLID_DT_CREATED, 0, Cell::Created},
    {fieldid::kOwner, COLID_SZ_USER_OWNER, kSysName31, Cell::Text},
    {fieldid::kCategories, COLID_SZ_CATEGORIES, kText1023, Cell::Categories},
    {fieldid::kNotes, COLID_NOTES_TT, kNotesLength, Cell::Notes},
    {fieldid::kLastName, COLID_NAME_LAST, kName127, Cell::Text},
    {fieldid::kFirstName, COLID_NAME_FIRST, kName127, Cell::Text},
    {fieldid::kMiddleName, COLID_NAME_MIDDLE, kName127, Cell::Text},
    {fieldid::kContactTitle, COLID_NAME_PREFIX, kName127, Cell::Text},
    {fieldid::kSuffix, COLID_NAME_SUFFIX, kName127, Cell::Text},
    {fieldid::kFileAs, COLID_NAME_FILEAS, kName255, Cell::Text},
    {fieldid::kFullName, COLID_NAME_FULL, kName767, Cell::Text},
    {fieldid::kCompany, COLID_COMPANY, kName127, Cell::Text},
    {fieldid::kJobTitle, COLID_JOB_TITLE, kName127, Cell::Text},
    {fieldid::kPrimaryEmail, COLID_EMAIL_1, kName127, Cell::Text},
    {fieldid::kEmail2, COLID_EMAIL_2, kName127, Cell::Text},
    {fieldid::kEmail3, COLID_EMAIL_3, kName127, Cell::Text},
    {fieldid::kPersonalEmail, COLID_EMAIL_HOME, kName127, Cell::Text},
    {fieldid::kWorkEmail, COLID_EMAIL_WORK, kName127, Cell::Text},
    {fieldid::kWebPage, COLID_WEB_1, kName255, Cell::Text},
    {fieldid::kBlog, COLID_WEB_BLOG, kName255, Cell::Text},
    {fieldid::kHomePage, COLID_WEB_HOME, kName255, Cell::Text},
    {fieldid::kProfile, COLID_WEB_PROFILE, kName255, Cell::Text},
    {fieldid::kWorkPage, COLID_WEB_WORK, kName255, Cell::Text},
    {fieldid::kFacebook, COLID_WEB_FACEBOOK, kName255, Cell::Text},
    {fieldid::kLinkedIn, COLID_WEB_LINKEDIN, kName255, Cell::Text},
    {fieldid::kTwitter, COLID_WEB_TWITTER, kName255, Cell::Text},
    {fieldid::kGoogleTalk, COLID_IM_GTALK, kName127, Cell::Text},
    {fieldid::kIcq, COLID_IM_ICQ, kName127, Cell::Text},
    {fieldid::kJabber, COLID_IM_JABBER, kName127, Cell::Text},
    {fieldid::kQq, COLID_IM_QQ, kName127, Cell::Text},
    {fieldid::kSkype, COLID_IM_SKYPE, kName127, Cell::Text},
    {fieldid::kYahoo, COLID_IM_YAHOO, kName127, Cell::Text},
    {fieldid::kWorkPhone, COLID_PHONE_WORK_1, kName127, Cell::Text},
    {fieldid::kWorkPhone2, COLID_PHONE_WORK_2, kName127, Cell::Text},
    {fieldid::kWorkFax, COLID_PHONE_WORK_FAX, kName127, Cell::Text},
    {fieldid::kHomePhone, COLID_PHONE_HOME_1, kName127, Cell::Text},
    {fieldid::kHomePhone2, COLID_PHONE_HOME_2, kName127, Cell::Text},
    {fieldid::kHomeFax, COLID_PHONE_HOME_FAX, kName127, Cell::Text},
    {fieldid::kOtherPhone, COLID_PHONE_OTHER_1, kName127, Cell::Text},
    {fieldid::kOtherPhone2, COLID_PHONE_OTHER_2, kName127, Cell::Text},
    {fieldid::kOtherFax, COLID_PHONE_OTHER_FAX, kName127, Cell::Text},
    {fieldid::kPrimaryPhone, COLID_PHONE_MAIN, kName127, Cell::Text},
    {fieldid::kCompanyPhone, COLID_PHONE_COMPANY, kName127, Cell::Text},
    {fieldid::kMobilePhone, COLID_PHONE_MOBILE, kName127, Cell::Text},
    {fieldid::kPager, COLID_PHONE_PAGER, kName127, Cell::Text},
    {fieldid::kWorkAddressCountry, COLID_ADDR_WORK_COUNTRY, kName127, Cell::Text},
    {fieldid::kWorkAddressZip, COLID_ADDR_WORK_ZIP, kName127, Cell::Text},
    {fieldid::kWorkAddressState, COLID_ADDR_WORK_STATE, kName127, Cell::Text},
    {fieldid::kWorkAddressCity, COLID_ADDR_WORK_CITY, kName127, Cell::Text},
    {fieldid::kWorkAddressStreet, COLID_ADDR_WORK_STREET, kName127, Cell::Street},
    {fieldid::kWorkAddress, COLID_ADDR_WORK_FULL, kName639, Cell::Address},
    {fieldid::kHomeAddressCountry, COLID_ADDR_HOME_COUNTRY, kName127, Cell::Text},
    {fieldid::kHomeAddressZip, COLID_ADDR_HOME_ZIP, kName127, Cell::Text},
    {fieldid::kHomeAddressState, COLID_ADDR_HOME_STATE, kName127, Cell::Text},
    {fieldid::kHomeAddressCity, COLID_ADDR_HOME_CITY, kName127, Cell::Text},
    {fieldid::kHomeAddressStreet, COLID_ADDR_HOME_STREET, kName127, Cell::Street},
    {fieldid::kHomeAddress, COLID_ADDR_HOME_FULL, kName639, Cell::Address},
    {fieldid::kOtherAddressCountry, COLID_ADDR_OTHER_COUNTRY, kName127, Cell::Text},
    {fieldid::kOtherAddressZip, COLID_ADDR_OTHER_ZIP, kName127, Cell::Text},
    {fieldid::kOtherAddressState, COLID_ADDR_OTHER_STATE, kName127, Cell::Text},
    {fieldid::kOtherAddressCity, COLID_ADDR_OTHER_CITY, kName127, Cell::Text},
    {fieldid::kOtherAddressStreet, COLID_ADDR_OTHER_STREET, kName127, Cell::Street},
    {fieldid::kOtherAddress, COLID_ADDR_OTHER_FULL, kName639, Cell::Address},
    {fieldid::kDepartment, COLID_DEPARTMENT, kName127, Cell::Text},
    {fieldid::kOffice, COLID_OFFICE, kName127, Cell::Text},
    {fieldid::kProfession, COLID_PROFESSION, kName127, Cell::Text},
    {fieldid::kManagerName, COLID_MANAGER_NAME, kName127, Cell::Text},
    {fieldid::kManagerPhone, COLID_MANAGER_PHONE, kName127, Cell::Text},
    {fieldid::kAssistantName, COLID_ASSISTANT_NAME, kName127, Cell::Text},
    {fieldid::kAssistantPhone, COLID_ASSISTANT_PHONE, kName127, Cell::Text},
    {fieldid::kNickname, COLID_NICKNAME, kName127, Cell::Text},
    {fieldid::kSpouse, COLID_SPOUSE, kName127, Cell::Text},
    {fieldid::kChildren, COLID_CHILDREN, kName255, Cell::Children},
    {fieldid::kHobbies, COLID_HOBBIES, kName255, Cell::Text},
    {fieldid::kBirthday, COLID_BIRTHDAY, 0, Cell::Date},
    {fieldid::kAnniversary, COLID_ANNIVERSARY, 0, Cell::Date},
    {fieldid::kGender, COLID_GENDER, 0, Cell::Integer},
};

// Returns nullptr for an unknown field, which CustomFieldList relies on to tell built-in fields
// from user-defined ones. The fixed fields of the cards and the full name are used without a null
// test, so their entries must stay in the table.
const ContactColumn* FindContactField(UINT field)
{
    for (const ContactColumn& entry : kContactColumns)
        if (entry.field == field)
            return &entry;
    return nullptr;
}

// The report dereferences the result for the parts of the name without a test, so those columns
// must keep their entries in the table.
const ContactColumn* FindContactColumn(int column)
{
    for (const ContactColumn& entry : kContactColumns)
        if (entry.column == column)
            return &entry;
    return nullptr;
}

// The columns a list read through E_CONTACTS_LIST can show: those of the usual contact and phone lists. The full
// name is the reader's, composed from the name's parts (ComposedFullName).
constexpr int kNarrowListColumns[] = {COLID_NAME_LAST,    COLID_NAME_FIRST,    COLID_NAME_MIDDLE,  COLID_NAME_PREFIX,
                                COLID_NAME_SUFFIX,  COLID_NAME_FILEAS,   COLID_NAME_FULL,    COLID_COMPANY,
                                COLID_JOB_TITLE,    COLID_EMAIL_1,       COLID_PHONE_WORK_1, COLID_PHONE_WORK_FAX,
                                COLID_PHONE_HOME_1, COLID_PHONE_OTHER_1, COLID_PHONE_MOBILE, COLID_SZ_CATEGORIES,
                                COLID_FLAG_ATTACH,  COLID_F_NOTES,       COLID_DT_CREATED,   COLID_DT_MODIFIED};

// The full name passes this test although it is not fetched for a narrow list; its parts are read
// in its place.
bool IsNarrowListColumn(int column)
{
    return std::find(std::begin(kNarrowListColumns), std::end(kNarrowListColumns), column) != std::end(kNarrowListColumns);
}

// These fields are shown without a cell entry of their own: the identity and flag columns are
// fetched for every list, and the folder cell is built from the request. Excluding them also keeps
// them out of the user-defined list.
bool NeedsNoColumn(UINT field)
{
    return field == fieldid::kIcon || field == fieldid::kLocked || field == fieldid::kFolder ||
           field == fieldid::kModified;
}

// The entry the call enumerates; anything but a contact folder entry is logged and thrown.
const CFolderInfoEx& ContactEntry(const CDbEnumItemsReportParams& request)
{
    const CFolderInfoEx* entry = request.GetCurrentFolder();
    if (entry == nullptr || entry->GetTargetFolderId() == 0 || entry->m_folderType != foldertype::kContacts)
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"Contacts were asked for without a contact folder"));
    return *entry;
}

// The category ids of the selected contact groups, each followed by a comma; empty for a plain folder.
CString GroupText(const CFolderInfoEx& entry)
{
    CString text;
    if (entry.m_kind != folderkind::kLinkedFolder)
        return text;
    // Groups 3 and 17 give "3,17,": the last number is followed by a comma as well.
    for (int i = 0; i < entry.m_groups.GetSize(); ++i) {
        CString piece;
        piece.Format(u"%d,", entry.m_groups[i].categoryUid);
        text += piece;
    }
    return text;
}

// The parameters both procedures start with: the folder, the groups, the user and the search values.
void AddFolderAndUser(CSQLDataSetter& parameters, const CFolderInfoEx& entry, const IReportTable& table)
{
    parameters.AddLong(COLID_PARENT, entry.GetTargetFolderId());
    AddOptionalString(parameters, COLID_SZ_GROUP, kTextMax, GroupText(entry));
    AddReportUser(parameters, table);
}

void AddContactSearch(CSQLDataSetter& parameters, const CFolderInfoEx& entry, const IReportTable& table,
                      const DbReportSearch& search)
{
    AddFolderAndUser(parameters, entry, table);
    AddSearchParameters(parameters, search, true);
}

// Works on its own copy and removes one character per turn, so a text of blanks and commas alone
// ends up empty. "Anna, Ben, " becomes "Anna, Ben".
CString WithoutTrailingBlanksAndCommas(CString text)
{
    while (!text.IsEmpty() && (text[text.GetLength() - 1] == u' ' || text[text.GetLength() - 1] == u','))
        text = text.Left(text.GetLength() - 1);
    return text;
}

// Flags, categories, integers and dates are finished inside the switch; the text kinds leave it
// and share the code below, which shapes the text before adding the cell.
void ApplyContactColumn(CBaseVisualItem& item, const CSQLDataGetter& row, const ContactColumn& entry,
                        const CDbEnumItemsReportParams& request)
{
    const int column = entry.column;
    const bool present = row.IsNotNull(column);
    CString text;
    switch (entry.cell) {
    case Cell::NotesFlag: ApplyFlagColumn(item, row, column, rowflag::kHasNotes); return;
    case Cell::AttachFlag: ApplyFlagColumn(item, row, column, rowflag::kHasAttachments); return;
    case Cell::Categories: ApplyCategoriesColumn(item, row, request); return;
    case Cell::Integer: item.AddField(new CIntegerColumnField(entry.field, row.GetLong(column))); return;
    case Cell::Created:
    case Cell::Date: {
        // The value starts as null, so a missing date still gets a cell, only without a date in
        // it.
        COleDateTime value;
        value.SetStatus(COleDateTime::null);
        // Only the creation time is a moment that needs converting. A birthday stored as midnight
        // on 5 May would show as 4 May west of Greenwich if it were treated as UTC.
        if (present)
            value = entry.cell == Cell::Created ? UtcToLocalDateTime(row.GetDateTime(column)) : row.GetDateTime(column);
        item.AddField(new CDateTimeColumnField(entry.field, value, entry.cell == Cell::Date ? TRUE : FALSE));
        return;
    }
    case Cell::Street:
    case Cell::Address:
    case Cell::Children:
        // Without a value these three kinds add no cell at all, whereas plain texts and notes go
        // on and add an empty one.
        if (!present)
            return;
        break;
    case Cell::Text:
    case Cell::Notes: break;
    }
    text = row.GetString(column);
    if (entry.cell == Cell::Street || entry.cell == Cell::Notes) {
        text.Replace(u'\r', u' ');
    } else if (entry.cell == Cell::Address || entry.cell == Cell::Children) {
        // The cut comes first, then each carriage return grows into two characters: 255 characters
        // with three carriage returns become 258.
        text = text.Left(kShownTextLength);
        text.Replace(u"\r", u", ");
        // Trimming has to follow the replacement, because a final carriage return has just become
        // a comma and a blank. "Anna\rBen\r" turns into "Anna, Ben, " and then into "Anna, Ben".
        if (entry.cell == Cell::Children)
            text = WithoutTrailingBlanksAndCommas(text);
    }
    item.AddField(new CTextColumnField(entry.field, text));
}

} // namespace

// Walks a text of records laid end to end, each an identifier, a length and a value.
// "0000001000000003abc" gives field 16 the text "abc" and moves the position from 0 to 19. An
// empty text adds nothing, and cells added before a malformed head are kept.
void AddCustomFieldCells(CBaseVisualItem& item, const CString& records)
{
    int position = 0;
    // A further record needs its head and at least one character after it, so a remainder of 16
    // characters or fewer ends the walk.
    while (records.GetLength() - position >= kCustomRecordHead + 1) {
        const CStringA head = WideToUtf8(records.Mid(position, kCustomRecordHead).GetString());
        unsigned fieldId = 0;
        unsigned length = 0;
        if (std::sscanf(head.GetString(), "%08X%08X", &fieldId, &length) != 2)
            return; // not a record: nothing after it can be trusted either
        position += kCustomRecordHead;
        // The length is limited to what is left while still unsigned. A length of FFFFFFFF with 10
        // characters left therefore takes those 10 and does not turn into a negative count.
        CString value = records.Mid(position, int(std::min<unsigned>(length, unsigned(records.GetLength() - position))));
        // Advances by what was really taken, and does so before the next line lengthens the value;
        // measured afterwards, the position would land inside the next record.
        position += value.GetLength();
        value.Replace(u"\r", u", ");
        item.AddField(new CTextColumnField(fieldId, WithoutTrailingBlanksAndCommas(value)));
    }
}

namespace {

// The records arrive either in the string column or, when that is empty and the blob is not NULL,
// as UTF-8 in the blob. The blob is read through the current row, so this has to be called while
// that row is being handled.
CString ReadCustomRecords(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row)
{
    CString records = row.GetString(COLID_SZ_EXTRA);
    if (!records.IsEmpty() || !row.IsNotNull(COLID_EXTRA_TB))
        return records;
    const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_EXTRA_TB,
                                                  unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), QDB_SITE);
    std::string text(bytes.begin(), bytes.end());
    // Keeps the text up to the first zero byte. Without one, find returns npos and the whole text
    // stays.
    text = text.substr(0, text.find('\0'));
    return Utf8ToWideN(text.c_str(), int(text.size()));
}

// The user-defined fields among the shown ones, each in signed decimal followed by a comma.
CString CustomFieldList(const CUIntArray& fields, const CDbEnumItemsReportParams& request)
{
    // An empty result means that no user-defined field is needed; callers then leave out the extra
    // columns and may use the narrow list.
    CString list;
    if (request.m_customColumns == nullptr)
        return list;
    for (int i = 0; i < fields.GetSize(); ++i) {
        if (FindContactField(fields[i]) != nullptr || NeedsNoColumn(fields[i]))
            continue;
        const CCustomColumnMan::CCustomColumn* definition = request.m_customColumns->FindColumn(fields[i]);
        // Fields whose definition is gone or not in use are skipped, so they are neither requested
        // nor a reason to run the full report.
        if (definition == nullptr || definition->m_inUse == 0)
            continue;
        CString piece;
        // The cast makes identifiers with the top bit set negative: 0x80000001 is written as
        // "-2147483647,".
        piece.Format(u"%d,", int(fields[i]));
        list += piece;
    }
    return list;
}

void AddContactColumn(CSQLDataGetter& row, const ContactColumn& entry)
{
    // A column may be asked for twice, for instance the last name as a shown field and again as a
    // part of the full name; it is declared once.
    if (row.FindField(entry.column) >= 0)
        return;
    if (entry.width > 0)
        row.AddStringColumn(entry.column, entry.width);
    else if (entry.cell == Cell::Created || entry.cell == Cell::Date)
        row.AddDateTimeColumn(entry.column);
    else
        row.AddLongColumn(entry.column);
}

// Without a search text and user-defined fields, a list showing only the usual columns is read through
// E_CONTACTS_LIST, whose narrow rows cost a fraction of the report's, which carry every field of a contact.
bool ListProcedureSuffices(const std::vector<const ContactColumn*>& cells, const DbReportSearch& search,
                           const CString& customList)
{
    // A search text counts only together with a field mask; a text with mask 0 does not force the
    // full report.
    if (!customList.IsEmpty() || (!search.text.IsEmpty() && search.mask != 0))
        return false;
    return std::all_of(cells.begin(), cells.end(), [](const ContactColumn* cell) { return IsNarrowListColumn(cell->column); });
}

// The order is the order of composition. The suffix stands apart because it is appended last, with
// no blank of its own after it.
constexpr int kFullNameParts[] = {COLID_NAME_PREFIX, COLID_NAME_FIRST, COLID_NAME_MIDDLE, COLID_NAME_LAST};

// The full name as E_CONTACTS_REPORT composes it: prefix, first, middle and last name, each that is not empty
// (blanks alone count as empty, as the database compares texts) followed by a blank, then the suffix, and
// the trailing blanks removed.
CString ComposedFullName(const CSQLDataGetter& row)
{
    // "Dr.", "Anna", a NULL middle name, "Berg" and "Jr." give "Dr. Anna Berg Jr."; without the
    // suffix, the blank left after "Berg" is removed at the end.
    CString name;
    for (const int column : kFullNameParts) {
        if (!row.IsNotNull(column))
            continue;
        const CString part = row.GetString(column);
        // The trimmed copy only decides whether the part counts as empty. The part itself is added
        // as stored, so its own trailing blanks stay inside the name.
        CString trimmed = part;
        trimmed.TrimRight(u' ');
        if (!trimmed.IsEmpty())
            name += part + u" ";
    }
    if (row.IsNotNull(COLID_NAME_SUFFIX))
        name += row.GetString(COLID_NAME_SUFFIX);
    name.TrimRight(u' ');
    return name;
}

// The list procedure's search values: the report's without the text and its field groups.
void AddListSearch(CSQLDataSetter& parameters, const CFolderInfoEx& entry, const IReportTable& table,
                   const DbReportSearch& search)
{
    // Used only after ListProcedureSuffices has agreed, so there is no effective text search to
    // leave behind.
    AddFolderAndUser(parameters, entry, table);
    AddSearchConditionParameters(parameters, search);
}

// A list of the usual columns of a plain folder (no contact groups, category or date conditions) read as the
// connection's own user comes from the view of the visible list rows, with the folder and the private mode as its
// only conditions: its rows are those of E_CONTACTS_LIST, which costs several times more per row, since a procedure
// copies every column of every row twice more on its way out.
bool VisibleListSuffices(CDbDataBase* db, const CFolderInfoEx& entry, const CDbEnumItemsReportParams& request,
                         const DbReportSearch& search, const IReportTable& table)
{
    // A date condition counts only when both the condition and its date field are set; one alone
    // does not rule out the view.
    if (entry.m_kind == folderkind::kLinkedFolder || request.m_filterKind == 1 || !search.categories.IsEmpty() ||
        (search.condition != 0 && search.dateField != 0))
        return false;
    const CString user = table.GetOwnerUserName();
    // An empty owner name stands for the connection's user. Names are compared without regard to
    // case, and any other owner's list goes through a procedure.
    return user.IsEmpty() || user.CompareNoCase(db->GetUser()) == 0;
}

CStringA VisibleListSelectText(const CSQLDataGetter& row)
{
    // The first marker takes the folder, the second the private mode, so the caller must add its
    // parameters in that order. Rows with access flag 1 pass only when the mode is 1 or 2.
    return "SELECT " + row.FormatParameterList(TRUE, FALSE, ",") +
           " FROM CONTACT_LIST_VISIBLE WHERE UIDFOLDER = ? AND (FLAG_ACCESS <> 1 OR ? IN (1, 2))";
}

// Declared ahead for the two card functions below. Unnamed namespace blocks in one source file are
// the same namespace, so this is the function defined further down.
void RunCards(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams& request, int baseBox);

} // namespace

void DbExec_E_CONTACTS_REPORT(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request)
{
    const CFolderInfoEx& entry = ContactEntry(*request);
    DbReportSearch search;
    if (!ReadReportSearch(request->m_filter, SearchMaskKind::Contacts, search))
        return;
    IReportTable& table = *request->m_table;
    CUIntArray fields = ReportFieldIds(table, false);
    const CString tail = table.GetItemFieldText(fields, request->m_firstPaintCount != 0);
    // With no statement tail, the first-paint count is reset in the request itself. This has to
    // come before the view parameters and the row handling, which receive the request later.
    if (tail.IsEmpty())
        request->m_firstPaintCount = 0;
    const int folderUid = entry.GetTargetFolderId();

    // The cells in the order of the fields, the full name last unless shown earlier.
    std::vector<const ContactColumn*> cells;
    // Keeps the first occurrence of a cell, so a field listed twice is shown once, at its earlier
    // place.
    const auto addCell = [&cells](const ContactColumn* cell) {
        if (std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    };
    for (int i = 0; i < fields.GetSize(); ++i)
        if (const ContactColumn* cell = FindContactField(fields[i]))
            addCell(cell);
    // Added to every list, shown or not, so each item carries the full name.
    addCell(FindContactField(fieldid::kFullName));
    const CString customList = CustomFieldList(fields, *request);
    // A statement tail may name any column of the report's rows.
    const bool listOnly = tail.IsEmpty() && ListProcedureSuffices(cells, search, customList);

    CSQLDataGetter row;
    // These columns are fetched whatever the list shows, because the identity and the row flags
    // are taken from them for each item.
    row.AddLongColumn(COLID_UID);
    row.AddLongColumn(COLID_UID_CATEGORY);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    for (const ContactColumn* cell : cells) {
        // In a narrow list the full name is exchanged for its parts and the suffix. If the last
        // name is shown as well, it is declared once and serves both cells. The row handling below
        // makes the same test and must be changed together with this one.
        if (listOnly && cell->column == COLID_NAME_FULL) {
            for (const int column : kFullNameParts)
                AddContactColumn(row, *FindContactColumn(column));
            AddContactColumn(row, *FindContactColumn(COLID_NAME_SUFFIX));
        } else {
            AddContactColumn(row, *cell);
        }
    }
    if (!customList.IsEmpty()) {
        row.AddStringColumn(COLID_SZ_EXTRA, kTextMax);
        row.AddLongColumn(COLID_SIZEI);
        row.AddBlobColumn(COLID_EXTRA_TB);
    }

    CSQLDataSetter parameters;
    CStringA sql;
    // The view is considered only when the narrow list would do; its two parameters follow the
    // order of the markers in the select text.
    if (listOnly && VisibleListSuffices(db, entry, *request, search, table)) {
        parameters.AddLong(COLID_PARENT, folderUid);
        parameters.AddLong(COLID_GET_PRIVATE, request->m_privateMode);
        sql = VisibleListSelectText(row);
    } else {
        if (listOnly)
            AddListSearch(parameters, entry, table, search);
        else
            AddContactSearch(parameters, entry, table, search);
        // Only the full report takes the user-defined field list, placed after the search values
        // and before the dates. The statement is built from the finished parameter set, so nothing
        // may be added after it.
        if (!listOnly)
            AddOptionalString(parameters, COLID_S_EXTRA, kTextMax, customList);
        parameters.AddDateTime(COLID_S_DT_S_U, search.startUtc);
        parameters.AddDateTime(COLID_S_DT_E_U, search.endUtc);
        AddViewParameters(parameters, *request, HasFieldId(fields, fieldid::kCategories), true);
        sql = BuildProcedureSelectText(row, listOnly ? "E_CONTACTS_LIST" : "E_CONTACTS_REPORT", &parameters);
    }

    const bool folderCell = HasFieldId(fields, fieldid::kFolder);
    // A tail is present only with the full report, since the narrow sources require an empty one.
    // It goes at the very end of the statement.
    if (!tail.IsEmpty())
        sql += WideToUtf8(tail.GetString());
    // The function passed here captures local variables by reference and is therefore valid only
    // during this call. It builds one item from the current row and hands it over.
    FetchReportRows(db, tr, sql, parameters, row, table, [&] {
        auto item = std::make_unique<CBaseVisualItem>();
        TakeRowIdentity(*item, row, itemkind::kContact, folderUid, *request);
        ApplyFlagColumn(*item, row, COLID_FLAG_LOCKED, rowflag::kLocked);
        ApplyFlagColumn(*item, row, COLID_FLAG_OWNER, reportrow::kOwner);
        ApplyFlagColumn(*item, row, COLID_FLAG_ACCESS, rowflag::kPrivate);
        for (const ContactColumn* cell : cells) {
            // The full name is no column of a narrow row, so reading it as an ordinary cell would
            // ask for something never declared.
            if (listOnly && cell->column == COLID_NAME_FULL)
                item->AddField(new CTextColumnField(fieldid::kFullName, ComposedFullName(row)));
            else
                ApplyContactColumn(*item, row, *cell, *request);
        }
        // Needs no column, as every row of this list comes from the same folder.
        if (folderCell)
            AddFolderCell(*item, folderUid, *request);
        if (!customList.IsEmpty())
            AddCustomFieldCells(*item, ReadCustomRecords(db, tr, row));
        return item;
    });
}

void DbExec_E_CONTACTS_CARD(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request)
{
    RunCards(db, tr, *request, kBusinessCardBox);
}

void DbExec_E_CONTACTS_CARD_SIMPLE(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request)
{
    RunCards(db, tr, *request, kSimpleCardBox);
}

namespace {

// The picture of a card: the blob's header (format, two values skipped) and the encoded image, decoded
// and fitted to cover the box, cropped around its centre. None for an empty blob, and none (logged)
// for one that does not decode; a blob too short for its header throws the stream's end-of-data error.
std::unique_ptr<CRasterImage> CardPicture(const std::vector<BYTE>& bytes, int box)
{
    if (bytes.empty())
        return nullptr;
    CByteStream stream;
    stream.Wrap(bytes.data(), bytes.size());
    int32_t format = 0;
    int32_t skipped = 0;
    // Consumes 12 bytes, of which only the first number is kept. A shorter blob fails here, so the
    // size calculated below for the image cannot go below zero.
    stream.ReadInt(format).ReadInt(skipped).ReadInt(skipped);
    constexpr size_t kHeader = 3 * sizeof(int32_t);
    auto picture = std::make_unique<CRasterImage>();
    if (!picture->Decode(bytes.data() + kHeader, bytes.size() - kHeader, format)) {
        QLOG_ERROR(kPictureUnusable, CString(u"A contact card's picture cannot be decoded"));
        return nullptr;
    }
    // An image that decodes but cannot be fitted gives a card without a picture, with nothing
    // logged here.
    if (!FitImageToSize(*picture, true, box, box))
        return nullptr;
    return picture;
}

// Shared by both card views. The steps are those of the report, but the fields, the columns and
// the procedure are fixed, so there is no choice of source.
void RunCards(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams& request, int baseBox)
{
    const CFolderInfoEx& entry = ContactEntry(request);
    DbReportSearch search;
    if (!ReadReportSearch(request.m_filter, SearchMaskKind::Contacts, search))
        return;
    IReportTable& table = *request.m_table;
    CUIntArray fields;
    // Tells the table which fields the cards have, so that it can write the statement tail for
    // them. The same fields are declared and filled further down, and the three places must agree.
    for (UINT id : {fieldid::kFullName, fieldid::kFileAs, fieldid::kCompany, fieldid::kJobTitle, fieldid::kWorkEmail,
                    fieldid::kWorkPhone, fieldid::kCategories})
        fields.Add(id);
    const CString tail = table.GetItemFieldText(fields, request.m_firstPaintCount != 0);
    if (tail.IsEmpty())
        request.m_firstPaintCount = 0;
    const int dpi = GetScreenDpiY();
    // One of two stored pictures is fetched: the first at exactly 96 dpi, the second at any other
    // resolution.
    const int pictureColumn = dpi == kDefaultDpi ? COLID_PICTURE_BB1 : COLID_PICTURE_BB2;
    // MulDiv rounds to the nearest whole number: a box of 52 becomes 78 at 144 dpi, and one of 38
    // becomes 48 at 120 dpi, from 47.5.
    const int box = MulDiv(baseBox, dpi, kDefaultDpi);
    const int folderUid = entry.GetTargetFolderId();

    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddLongColumn(COLID_UID_CATEGORY);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    row.AddBlobColumn(pictureColumn);
    row.AddLongColumn(COLID_PICTURE_COLOR);
    // The six texts take their column and width from the contact table. The categories are
    // declared separately because they are filled by their own function.
    for (UINT id : {fieldid::kFullName, fieldid::kFileAs, fieldid::kCompany, fieldid::kJobTitle, fieldid::kWorkEmail,
                    fieldid::kWorkPhone})
        AddContactColumn(row, *FindContactField(id));
    row.AddStringColumn(COLID_SZ_CATEGORIES, kText1023);

    CSQLDataSetter parameters;
    AddContactSearch(parameters, entry, table, search);
    parameters.AddDateTime(COLID_S_DT_S_U, search.startUtc);
    parameters.AddDateTime(COLID_S_DT_E_U, search.endUtc);
    parameters.AddLong(COLID_GET_PRIVATE, request.m_privateMode);
    parameters.AddLong(COLID_UID_FILTER, request.m_filterUid);
    parameters.AddLong(COLID_UID_FILTER_TYPE, request.m_filterKind);
    parameters.AddLong(COLID_STYPE, request.m_section);
    // Any value other than 0 is passed as 1.
    parameters.AddLong(COLID_F_SELECT, request.m_selectFlag != 0 ? 1 : 0);

    CStringA sql = BuildProcedureSelectText(row, "E_CONTACTS_CARD", &parameters);
    if (!tail.IsEmpty())
        sql += WideToUtf8(tail.GetString());
    // The return type is spelled out because the function creates a card but has to return a
    // pointer to the base item.
    FetchReportRows(db, tr, sql, parameters, row, table, [&]() -> std::unique_ptr<CBaseVisualItem> {
        auto card = std::make_unique<CCardVisualItem>();
        TakeRowIdentity(*card, row, itemkind::kContact, folderUid, request);
        ApplyFlagColumn(*card, row, COLID_FLAG_LOCKED, rowflag::kLocked);
        ApplyFlagColumn(*card, row, COLID_FLAG_OWNER, reportrow::kOwner);
        ApplyFlagColumn(*card, row, COLID_FLAG_ACCESS, rowflag::kPrivate);
        // A NULL picture leaves the thumbnail unset; an empty or undecodable one sets it to none.
        // The column must be the one chosen above for the resolution, as the other is not in the
        // row.
        if (row.IsNotNull(pictureColumn))
            card->SetThumbnail(CardPicture(ReadBlobBytes(db, tr, row, pictureColumn, 4096, QDB_SITE), box));
        // A card without a stored colour gets 0xFF000000. A stored one keeps its bits through the
        // cast from the signed column.
        card->m_pictureColor = row.IsNotNull(COLID_PICTURE_COLOR) ? DWORD(row.GetLong(COLID_PICTURE_COLOR)) : 0xFF000000;
        // All six are plain text cells in the contact table, so they are added directly and a NULL
        // column gives an empty cell.
        for (UINT id : {fieldid::kFullName, fieldid::kFileAs, fieldid::kCompany, fieldid::kJobTitle,
                        fieldid::kWorkEmail, fieldid::kWorkPhone})
            card->AddField(new CTextColumnField(id, row.GetString(FindContactField(id)->column)));
        ApplyCategoriesColumn(*card, row, request);
        return card;
    });
}

} // namespace
