/*
 * Connects field numbers, display names and Outlook headers for the CSV mapping page: a number
 * leads to a name, an item kind to the numbers it offers, and a header to a number. The answers
 * come from constant tables and literal lists, so nothing is kept between calls. 0 stands for no
 * field throughout: an unknown header gives 0, and the name of 0 is empty.
 */
#include "ui/wizards/ImportFieldNames.h"

#include "exchange/ImportFields.h"

#include <iterator>

namespace {

// Indexed by field number, so the order is fixed: the numbers in kOutlookHeaders and
// GetOfferedImportFields count along this list. A name may occur twice, such as Title at 1 and 9
// or Start Date at 86 and 91, but no item kind offers both.
constexpr const char16_t* kNames[] = {
    u"",
    u"Title", u"Location", u"Categories", u"Notes", u"Private",
    u"Last Name", u"First Name", u"Middle Name", u"Title", u"Suffix", u"Company", u"Job Title",
    u"Primary Email", u"Email 2", u"Email 3", u"Personal Email", u"Work Email",
    u"Web Page", u"Blog", u"Home Page", u"Profile", u"Work Page",
    u"Facebook", u"LinkedIn", u"Twitter", u"GoogleTalk", u"ICQ", u"Jabber", u"QQ", u"Skype", u"Yahoo",
    u"Work Phone", u"Work Phone 2", u"Work Fax", u"Home Phone", u"Home Phone 2", u"Home Fax", u"Other Phone",
    u"Other Phone 2", u"Other Fax", u"Primary Phone", u"Company Phone", u"Mobile Phone", u"Pager", u"Car",
    u"Callback", u"Radio", u"Telex", u"ISDN", u"TTY/TDD",
    u"Work Address Country", u"Work Address ZIP", u"Work Address State", u"Work Address City",
    u"Work Address Street", u"Work Address Street 2", u"Work Address Street 3",
    u"Home Address Country", u"Home Address ZIP", u"Home Address State", u"Home Address City",
    u"Home Address Street", u"Home Address Street 2", u"Home Address Street 3",
    u"Other Address Country", u"Other Address ZIP", u"Other Address State", u"Other Address City",
    u"Other Address Street", u"Other Address Street 2", u"Other Address Street 3",
    u"Department", u"Office", u"Profession", u"Manager's Name", u"Manager's Phone", u"Assistant's Name",
    u"Assistant's Phone", u"Nickname", u"Spouse", u"Children", u"Hobbies", u"Birthday", u"Anniversary", u"Gender",
    u"Start Date", u"Start Time", u"End Date", u"End Time",
    u"Note Date",
    u"Start Date", u"Due Date", u"Date Completed",
};
// Compares the count only; two swapped names would still compile, so a new name must go in at its
// number.
static_assert(std::size(kNames) == CImportMapCustomFieldsDlg::kLastField + 1);

struct HeaderField {
    const char16_t* header;
    int field;
};

// In the order they are tried.
constexpr HeaderField kOutlookHeaders[] = {
    {u"Subject", 1}, {u"Description", 4}, {u"Note Body", 4}, {u"Business Street", 55}, {u"Business Street 2", 56},
    {u"Business Street 3", 57}, {u"Business City", 54}, {u"Business State", 53}, {u"Business Postal Code", 52},
    {u"Business Country/Region", 51}, {u"Home Street", 62}, {u"Home Street 2", 63}, {u"Home Street 3", 64},
    {u"Home City", 61}, {u"Home State", 60}, {u"Home Postal Code", 59}, {u"Home Country/Region", 58},
    {u"Other Street", 69}, {u"Other Street 2", 70}, {u"Other Street 3", 71}, {u"Other City", 68},
    {u"Other State", 67}, {u"Other Postal Code", 66}, {u"Other Country/Region", 65}, {u"Business Fax", 34},
    {u"Business Phone", 32}, {u"Business Phone 2", 33}, {u"Callback", 46}, {u"Car Phone", 45},
    {u"Company Main Phone", 42}, {u"Radio Phone", 47}, {u"TTY/TDD Phone", 50}, {u"E-mail Address", 13},
    {u"E-mail 2 Address", 14}, {u"E-mail 3 Address", 15}, {u"Office Location", 73}, {u"Hobby", 82},
};

} // namespace

CString GetImportFieldName(int field)
{
    if (field < 1 || field > CImportMapCustomFieldsDlg::kLastField)
        return CString();
    return CString(kNames[field]);
}

std::vector<int> GetOfferedImportFields(int itemKind)
{
    switch (itemKind) {
    case 3: return {1, 2, 3, 4, 5, 86, 87, 88, 89};
    case 4: {
        std::vector<int> fields;
        // Contacts take the run from 3 to 85 except kCallback. Their own Title is 9, so 1 and 2
        // stay out, and the dates from 86 up belong to the other kinds.
        for (int f = 3; f <= 85; ++f)
            if (f != CImportMapCustomFieldsDlg::kCallback)
                fields.push_back(f);
        return fields;
    }
    case 5: return {4, 90, 3, 5};
    case 6: return {1, 2, 3, 4, 5, 91, 92, 93};
    default: return {};
    }
}

int GetOutlookHeaderField(const CString& header)
{
    // The whole header must match: "business fax" gives 34, Work Fax, but with a trailing blank it
    // gives 0. Headers equal to a name in kNames, such as Location, are not listed here and give 0
    // too.
    for (const HeaderField& known : kOutlookHeaders)
        if (header.CompareNoCase(known.header) == 0)
            return known.field;
    return 0;
}
