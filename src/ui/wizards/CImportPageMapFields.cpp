/*
 * Reads the first record or two of the CSV file into a list, pairs the columns with item fields
 * and hands the result to the sheet as csvMapping. Each visit runs OnFirstLineNames, which has
 * ReadFileFields rebuild the list, so earlier pairings on the page start over. A line's item data
 * is its field number and its check mark says whether the column is imported. m_filling tells
 * OnNotify that a check change comes from the code, not the user. OnWizardFinish tests required
 * fields and sample values before it saves.
 */
#include "ui/wizards/CImportPageMapFields.h"

#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/ListViewStyles.h"
#include "controls/PropertySheetTypes.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "exchange/ImportFields.h"
#include "exchange/csv/CFileCSV.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/CImportMapFieldsDlg.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/ImportFieldNames.h"
#include "ui/wizards/WizardTools.h"

#include <cstring>

namespace {

constexpr int kOutOfMemory = 14;
// The position is the date order's number (0 month first, 1 day first, 2 year first), since
// OnWizardFinish stores the combo index as it is.
constexpr const char16_t* kDateOrders[] = {u"Month - Day - Year", u"Day - Month - Year", u"Year - Month - Day"};

// The fields whose sample value SampleValuesAccepted parses with the chosen date order.
bool IsDateField(int field)
{
    using F = CImportMapCustomFieldsDlg;
    switch (field) {
    case F::kBirthday: case F::kAnniversary: case F::kEventStartDate: case F::kEventEndDate: case F::kNoteDate:
    case F::kTaskStartDate: case F::kTaskDueDate: case F::kTaskCompletedDate: return true;
    default: return false;
    }
}

bool IsTimeField(int field)
{
    return field == CImportMapCustomFieldsDlg::kEventStartTime || field == CImportMapCustomFieldsDlg::kEventEndTime;
}

// One field of the file as text: UTF-16 files by units, 8-bit ones as UTF-8 when they are, else in the
// legacy page. False when it could not be held.
bool ReadOneField(CFileCSV& file, int encoding, char separator, CString& text, int& endOfRecord, int& endOfFile)
{
    if (encoding == kEncodingUtf16BE || encoding == kEncodingUtf16LE) {
        char16_t buffer[CFileCSV::kFieldBufferUnits];
        char16_t* field = file.ReadFieldW(char16_t(separator), buffer, endOfRecord, endOfFile, encoding);
        if (!field)
            return false;
        // Copied before FreeText gives the field up; the pointer must not be used after that.
        text = CString(field);
        CFileCSV::FreeText(field, buffer);
        return true;
    }
    char buffer[CFileCSV::kFieldBufferChars];
    char* field = file.ReadField(separator, buffer, endOfRecord, endOfFile, FALSE);
    if (!field)
        return false;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(field);
    text = ValidateUtf8(bytes, bytes + std::strlen(field)) == kUtf8WellFormed ? Utf8ToWideN(field, -1)
                                                                               : AnsiToWideString(field);
    CFileCSV::FreeText(field, buffer);
    return true;
}

} // namespace

CImportPageMapFields::CImportPageMapFields(CImportSheet& sheet) : CWizardPage(CImportSheet::kMappingPage), m_sheet(sheet) {}

BOOL CImportPageMapFields::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_list.SubclassDlgItem(kList, this);
    const int dpi = GetScreenDpiX();
    m_list.InsertColumn(kColumnFile, u"File Field", LVCFMT_LEFT, MulDiv(90, dpi, 96));
    m_list.InsertColumn(kColumnField, u"Quorvane Field", LVCFMT_LEFT, MulDiv(110, dpi, 96));
    m_list.InsertColumn(kColumnValue, u"File Value", LVCFMT_LEFT, MulDiv(190, dpi, 96));
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    SetChecked(kFirstLineNames, m_sheet.m_choices.firstLineHoldsNames != 0);
    HWND order = ::GetDlgItem(m_hWnd, kDateOrder);
    for (const char16_t* text : kDateOrders)
        ::SendMessageW(order, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessageW(order, CB_SETCURSEL, WPARAM(m_sheet.m_choices.dateOrder), 0);
    return TRUE;
}

BOOL CImportPageMapFields::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // Reads the file on every arrival, not just when the box is clicked, because the path or item
    // kind may have changed on the pages before.
    OnFirstLineNames();
    return CWizardPage::OnSetActive();
}

LRESULT CImportPageMapFields::OnWizardBack() { return CImportSheet::kCsvPage; }

void CImportPageMapFields::OnFirstLineNames()
{
    FocusItem(kList);
    const CString& path = m_sheet.m_choices.sourcePath;
    CFileCSV file;
    CFileException error;
    // Exclusive sharing makes the open fail while another program holds the file open, for example
    // a spreadsheet. Finish is then withdrawn, leaving only Back.
    if (!file.Open(path, CFile::modeRead | CFile::shareExclusive, &error)) {
        // The exception may carry no positive system code; access denied stands in, so a failure
        // is not reported with a success code.
        const DWORD code = error.m_lOsError > 0 ? DWORD(error.m_lOsError) : ERROR_ACCESS_DENIED;
        QLOG_ERROR(HRESULT_FROM_WIN32(code), path);
        SetWizardButtons(PSWIZB_BACK);
        ShowErrorCodeMessage(HRESULT(code), SheetWindow());
        return;
    }
    const bool names = IsChecked(kFirstLineNames);
    m_sheet.m_choices.firstLineHoldsNames = names ? 1 : 0;
    const HRESULT result = ReadFileFields(file, m_sheet.m_choices.separator, names);
    file.Close();
    // Compared with 0 because ReadFileFields reports trouble with positive values such as 14,
    // which the usual FAILED test would take for success.
    if (result != 0) {
        SetWizardButtons(PSWIZB_BACK);
        ShowErrorCodeMessage(result, SheetWindow());
    }
}

// Works in stages: the first record gives one line per column, the second gives the sample values
// if the first held names, and then the columns are matched to the offered fields. Each return has
// to clear m_filling, or OnNotify would go on ignoring the user's check clicks.
HRESULT CImportPageMapFields::ReadFileFields(CFileCSV& file, char separator, bool firstLineNames)
{
    m_filling = true;
    m_list.DeleteAllItems();
    const int encoding = DetectFileEncoding(&file);
    int endOfRecord = 0, endOfFile = 0, column = 0;
    while (!endOfRecord) {
        CString text;
        if (!ReadOneField(file, encoding, separator, text, endOfRecord, endOfFile)) {
            QLOG_ERROR(HRESULT(kOutOfMemory), u"A field of the file could not be read");
            m_filling = false;
            return kOutOfMemory;
        }
        // An empty field that ends both the record and the file adds no column, unless it is the
        // very first; an empty file can therefore still show one line.
        if (endOfFile && endOfRecord && text.IsEmpty() && column > 0)
            break;
        CString header = text;
        // Without names in the file the headers count from 1 ("FIELD 1", "FIELD 2"), and the text
        // just read is already the sample value.
        if (!firstLineNames)
            header.Format(u"FIELD %d", column + 1);
        else
            header = wizard::TrimBlanks(text);
        const int line = m_list.InsertItem(column, header);
        if (line < 0) {
            QLOG_ERROR(HRESULT(kOutOfMemory), u"A line of the mapping could not be added");
            m_filling = false;
            return kOutOfMemory;
        }
        // Marks a line that has not been mapped yet, which the name matching below looks for.
        // UnmapLine writes 0 instead; OnWizardFinish records both as 0.
        m_list.SetItemData(line, uintptr_t(-1));
        m_list.SetCheck(line, FALSE);
        if (!firstLineNames)
            m_list.SetItemText(line, kColumnValue, text);
        ++column;
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (firstLineNames && !endOfFile) {
        // The first loop ended with this flag set, so it must be cleared or the second record
        // would be skipped. Fields beyond the last header column are read and dropped.
        endOfRecord = 0;
        for (int field = 0; !endOfRecord; ++field) {
            CString text;
            if (!ReadOneField(file, encoding, separator, text, endOfRecord, endOfFile)) {
                QLOG_ERROR(HRESULT(kOutOfMemory), u"A field of the file could not be read");
                m_filling = false;
                return kOutOfMemory;
            }
            if (field < m_list.GetItemCount())
                m_list.SetItemText(field, kColumnValue, text);
        }
    }
    m_offered = GetOfferedImportFields(m_sheet.m_choices.itemKind);
    if (m_offered.empty()) {
        m_filling = false;
        return firstLineNames ? 1 : 0;
    }
    if (firstLineNames) {
        // Each field takes the first free line that bears its name, ignoring case. With two
        // columns called "Title" only the first is mapped here, and a mapped line no longer holds
        // -1, so a later field cannot take it.
        for (int field : m_offered) {
            const CString name = GetImportFieldName(field);
            if (name.IsEmpty())
                continue;
            for (int line = 0; line < m_list.GetItemCount(); ++line)
                if (int(m_list.GetItemData(line)) == -1 && m_list.GetItemText(line, kColumnFile).CompareNoCase(name) == 0) {
                    MapLine(line, field);
                    break;
                }
        }
        // Lines still unchecked get a second chance through the Outlook header names; a match by
        // field name is not overwritten. A result of 0 means that the header is not known.
        for (int line = 0; line < m_list.GetItemCount(); ++line)
            if (!m_list.GetCheck(line))
                if (const int field = GetOutlookHeaderField(m_list.GetItemText(line, kColumnFile)))
                    MapLine(line, field);
    }
    m_filling = false;
    return 0;
}

// SetCheck raises LVN_ITEMCHANGING, so m_filling is on meanwhile. Its old value is restored, not
// simply cleared, because ReadFileFields calls this in the middle of its own filling and must stay
// guarded afterwards.
void CImportPageMapFields::MapLine(int line, int field)
{
    const bool filling = m_filling;
    m_filling = true;
    m_list.SetItemText(line, kColumnField, GetImportFieldName(field));
    m_list.SetItemData(line, uintptr_t(field));
    m_list.SetCheck(line, TRUE);
    m_filling = filling;
}

// The cleared check makes OnWizardFinish record the column as 0, and the empty field name makes
// OnNotify ask for a field when the user checks the line again.
void CImportPageMapFields::UnmapLine(int line)
{
    const bool filling = m_filling;
    m_filling = true;
    m_list.SetItemText(line, kColumnField, CString());
    m_list.SetItemData(line, 0);
    m_list.SetCheck(line, FALSE);
    m_filling = filling;
}

void CImportPageMapFields::ChangeMapping(int line)
{
    // The button and the double click pass -1, meaning the selected line; with none selected
    // nothing happens.
    if (line < 0)
        line = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (line < 0)
        return;
    CImportMapFieldsDlg dialog(m_offered, int(m_list.GetItemData(line)), m_list.GetItemText(line, kColumnFile),
                               CWnd::FromHandle(SheetWindow()));
    if (dialog.DoModal() != IDOK)
        return;
    const int field = dialog.m_field;
    // The chosen field is taken away from any line that holds it, so it does not end up on two
    // columns. Moving a field from column 1 to column 3 leaves column 1 unmapped. The edited line
    // may be released as well; MapLine then sets it again.
    for (int other = 0; other < m_list.GetItemCount(); ++other)
        if (int(m_list.GetItemData(other)) == field)
            UnmapLine(other);
    MapLine(line, field);
}

bool CImportPageMapFields::OnButton(int id)
{
    if (id == kFirstLineNames) {
        OnFirstLineNames();
        return true;
    }
    if (id == kChangeMapping) {
        ChangeMapping(-1);
        return true;
    }
    return false;
}

BOOL CImportPageMapFields::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList)) {
        if (header->code == LVN_ITEMCHANGING && !m_filling) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // State image 2 is a checked box, so this holds only when a box turns from not checked
            // to checked. Selection and focus changes carry no state image and give false.
            const bool checking = STATEIMAGEMASKTOINDEX(change->uNewState & LVIS_STATEIMAGEMASK) == 2 &&
                                  STATEIMAGEMASKTOINDEX(change->uOldState & LVIS_STATEIMAGEMASK) != 2;
            // The result 1 refuses the check mark for a line without a field. MapLine sets it if
            // the user picks one, and a cancelled dialog leaves the box empty. A line that kept
            // its field name can be checked again directly.
            if (checking && change->iItem >= 0 && m_list.GetItemText(change->iItem, kColumnField).IsEmpty()) {
                *result = 1;
                const int line = change->iItem;
                // Raises LVN_ITEMCHANGING again, but without a check-box change, so the nested
                // call does not get this far.
                m_list.SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                ChangeMapping(line);
                return TRUE;
            }
        }
        if (header->code == NM_DBLCLK) {
            ChangeMapping(-1);
            *result = 0;
            return TRUE;
        }
    }
    return CWizardPage::OnNotify(wParam, lParam, result);
}

BOOL CImportPageMapFields::OnWizardFinish()
{
    using F = CImportMapCustomFieldsDlg;
    ImportWizardChoices& choices = m_sheet.m_choices;
    CArray<int, int> mapping;
    bool title = false, notes = false, lastName = false, startDate = false;
    for (int line = 0; line < m_list.GetItemCount(); ++line) {
        // Unchecked lines are added as 0 and not left out, because a position in the mapping
        // stands for a column of the file: title, unchecked, notes gives kTitle, 0, kNotes.
        const int field = m_list.GetCheck(line) ? int(m_list.GetItemData(line)) : 0;
        mapping.Add(field < 0 ? 0 : field);
        title = title || field == F::kTitle;
        notes = notes || field == F::kNotes;
        lastName = lastName || field == F::kLastName;
        startDate = startDate || field == F::kEventStartDate;
    }
    // Returning FALSE keeps the wizard open so the user can complete the mapping; csvMapping has
    // not been touched yet.
    switch (choices.itemKind) {
    case 3:
        if (!title || !startDate) {
            Warn(u"Please set mapping for Quorvane fields \"Title\" and \"Start Date\".");
            return FALSE;
        }
        break;
    case 4:
        if (!lastName) {
            Warn(u"Please set mapping for Quorvane field \"Last Name\".");
            return FALSE;
        }
        break;
    case 5:
        if (!notes) {
            Warn(u"Please set mapping for Quorvane field \"Notes\".");
            return FALSE;
        }
        break;
    case 6:
        if (!title) {
            Warn(u"Please set mapping for Quorvane field \"Title\".");
            return FALSE;
        }
        break;
    default: return FALSE;
    }
    const LRESULT order = ::SendMessageW(::GetDlgItem(m_hWnd, kDateOrder), CB_GETCURSEL, 0, 0);
    // Without a selection the index is -1 and month first (0) is used.
    choices.dateOrder = order >= 0 && order <= 2 ? int(order) : 0;
    if (!SampleValuesAccepted(choices.dateOrder))
        return FALSE;
    // Reached only after the sample values were accepted, so a refusal leaves the previous mapping
    // and the stored settings alone.
    choices.csvMapping.Copy(mapping);
    WriteProfileInt(wizard::kImportSection, u"ILDF", choices.dateOrder);
    m_sheet.SaveSettings();
    return CWizardPage::OnWizardFinish();
}

// Tests the one sample per column shown in the list, not the whole file. Unchecked columns, blank
// samples and fields that are neither date nor time are passed over.
bool CImportPageMapFields::SampleValuesAccepted(int dateOrder)
{
    for (int line = 0; line < m_list.GetItemCount(); ++line) {
        if (!m_list.GetCheck(line))
            continue;
        const int field = int(m_list.GetItemData(line));
        const CString value = wizard::TrimBlanks(m_list.GetItemText(line, kColumnValue));
        if (value.IsEmpty())
            continue;
        CString question;
        if (IsDateField(field)) {
            COleDateTime date;
            // A result of 0 means that the value was understood, so there is nothing to ask.
            if (ParseImportDate(value, dateOrder, date) == 0)
                continue;
            question.Format(u"ATTENTION!\nThe value '%s' of the date field does not match to the selected date format.\nContinue?",
                            value.GetString());
        } else if (IsTimeField(field)) {
            COleDateTime time;
            if (ParseImportTime(value, time) == 0)
                continue;
            question.Format(u"ATTENTION!\nThe value '%s' of the time field is not recognized.\nContinue?", value.GetString());
        } else {
            continue;
        }
        // Yes goes on to the next column, so several doubtful samples are asked about one after
        // another; any other answer stops Finish.
        if (ShowMessageBox(SheetWindow(), question, nullptr, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return false;
    }
    return true;
}
