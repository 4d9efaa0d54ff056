/*
 * Joins the code tables at compile time into one array sorted by value and turns a result code
 * into the text for the user. GetErrorMessageText picks the source by the code's facility: program
 * and database codes go through FindResultCode and FormatResultText, the rest to the system's own
 * error text. When neither source has a text, the message for unexpected errors is built and the
 * caller is told through the flag.
 */
#include "core/log/ResultCodes.h"

#include "core/text/CStringTable.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/log/ProductInfo.h"
#include "platform/base/SystemErrorText.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr UINT kUnexpectedErrorString = 58033;

constexpr int kProgramFacility = 4;
constexpr int kDatabaseFacility = 0x1400;

// The five tables joined, sorted by value for the binary search.
constexpr auto kRows = [] {
    std::array rows{
#define QRVN_RESULT(value, name, textId, form, syncTextId, syncForm) \
    ResultCodeRow{value, #name, textId, ResultTextForm::form, syncTextId, ResultTextForm::syncForm},
#include "core/log/ResultCodesDatabase.inc"
#include "core/log/ResultCodesExchange.inc"
#include "core/log/ResultCodesLegacy.inc"
#include "core/log/ResultCodesProgram.inc"
#include "core/log/ResultCodesSync.inc"
#undef QRVN_RESULT
    };
    // The order is that of the unsigned values, so failures (0x8...) come after the 0x14000000
    // range. FindResultCode must compare the same way.
    std::sort(rows.begin(), rows.end(),
              [](const ResultCodeRow& a, const ResultCodeRow& b) { return a.value < b.value; });
    return rows;
}();

constexpr bool CodesDiffer()
{
    // Comparing neighbours is enough, because sorting has put equal values side by side.
    for (size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].value == kRows[i].value)
            return false;
    return true;
}
static_assert(CodesDiffer(), "a code's value stands in one table only, once");

CString UnexpectedErrorText(HRESULT code)
{
    CString text;
    text.Format(LoadResourceString(kUnexpectedErrorString), static_cast<uint32_t>(code), product::SupportEmail());
    return text;
}

} // namespace

CString GetErrorMessageText(HRESULT code, int& unexpected)
{
    unexpected = 0;
    if (code == S_OK || code == QRVN_S_NOTHING_DONE)
        return CString();

    // The facility is bits 16 to 28: 0x14000001 gives 0x1400, and 0x80040600 gives 4.
    const int facility = HRESULT_FACILITY(code);
    if (facility == kProgramFacility || facility == kDatabaseFacility) {
        const ResultCodeRow* row = FindResultCode(code);
        // A row of form None counts as unknown and beeps, while a Silent one returns an empty text
        // with unexpected left at 0.
        if (row && row->form != ResultTextForm::None)
            return FormatResultText(row->textId, row->form, code);
        MessageBeep(MB_ICONERROR);
        unexpected = 1;
        return UnexpectedErrorText(code);
    }

    CString systemText = GetSystemErrorText(static_cast<DWORD>(code));
    if (!systemText.IsEmpty())
        return systemText;
    unexpected = 1;
    return UnexpectedErrorText(code);
}

CString FormatResultText(UINT textId, ResultTextForm form, HRESULT code)
{
    switch (form) {
    case ResultTextForm::None:
    case ResultTextForm::Silent:
        return CString();
    case ResultTextForm::Plain:
    case ResultTextForm::WithHint:
        return LoadResourceString(textId);
    case ResultTextForm::Formatted:
    case ResultTextForm::CodeWithHint: {
        CString text;
        // The resource text is itself the format string, so it needs a conversion that fits one
        // 32-bit unsigned value.
        text.Format(LoadResourceString(textId), static_cast<uint32_t>(code));
        return text;
    }
    case ResultTextForm::ContactSupport:
        return LoadResourceString(textId) + u" " + product::SupportEmail();
    }
    return CString();
}

const ResultCodeRow* FindResultCode(HRESULT code)
{
    const uint32_t key = static_cast<uint32_t>(code);
    // The search stops at the first row not below the key, which may be a larger code or the end;
    // hence the test for equality.
    auto it = std::lower_bound(std::begin(kRows), std::end(kRows), key,
                               [](const ResultCodeRow& row, uint32_t value) { return row.value < value; });
    return it != std::end(kRows) && it->value == key ? &*it : nullptr;
}

CString GetErrorMessageText(HRESULT code)
{
    int unexpected = 0;
    return GetErrorMessageText(code, unexpected);
}
