/*
 * Holds the result of a client call as a code and a status vector, and turns the two into message
 * text and log entries. The check functions first drop codes that are no errors, then those on the
 * tolerated list, and log the rest. Tolerance is tested on the code from GetCode, which maps
 * numbered procedure exceptions, while the log gets the raw m_code. Callers must therefore set
 * m_code and m_status together before a check.
 */
#include "db/CDbStatus.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "core/text/StringConversions.h"
#include "db/DbRowDescriptor.h"

#include <cstring>

static_assert(sizeof(ISC_STATUS_ARRAY) / sizeof(ISC_STATUS) == 20, "the client's status vector has 20 words");

namespace {

// Operating-system errors come with the system's own text: isc_arg_win32 from a Windows engine,
// isc_arg_unix from ours.
bool IsOperatingSystemArgument(ISC_STATUS type) { return type == isc_arg_unix || type == isc_arg_win32; }

// Codes the check functions look at: engine codes (positive) and program codes.
bool IsCheckedCode(HRESULT code) { return code > 0 || IsProgramCode(code); }

} // namespace

CDbStatus::CDbStatus() { ClearStatusVector(); }

CDbStatus::CDbStatus(HRESULT code) : m_code(code) { ClearStatusVector(); }

CDbStatus::CDbStatus(HRESULT code, bool tolerateIt) : m_code(code)
{
    ClearStatusVector();
    if (tolerateIt)
        m_tolerated.Add(code);
}

CDbStatus::CDbStatus(const CDbStatus& other) : m_code(other.m_code), m_tolerated(other.m_tolerated)
{
    // Copies the words as they are: string arguments in a vector are pointers, so both objects
    // refer to the same texts.
    std::memcpy(m_status, other.m_status, sizeof m_status);
}

CDbStatus& CDbStatus::operator=(const CDbStatus& other)
{
    if (this != &other) {
        m_code = other.m_code;
        std::memcpy(m_status, other.m_status, sizeof m_status);
        m_tolerated.Copy(other.m_tolerated);
    }
    return *this;
}

CDbStatus::~CDbStatus() = default;

void CDbStatus::ClearStatusVector() { std::memset(m_status, 0, sizeof m_status); }

// A code stands in the list once however often it is added here, so a single UntolerateCode ends
// its tolerance.
void CDbStatus::TolerateCode(int code)
{
    for (int c : m_tolerated)
        if (c == code)
            return;
    m_tolerated.Add(code);
}

void CDbStatus::UntolerateCode(int code)
{
    for (int i = 0; i < m_tolerated.GetSize(); ++i) {
        if (m_tolerated[i] == code) {
            m_tolerated.RemoveAt(i);
            return;
        }
    }
}

bool CDbStatus::IsToleratedCode(int code) const
{
    // An entry of kToleratesEveryCode matches whatever is asked, and removing a single code does
    // not lift it.
    for (int c : m_tolerated)
        if (c == code || c == kToleratesEveryCode)
            return true;
    return false;
}

HRESULT CDbStatus::MapProcedureException(HRESULT code, const ISC_STATUS* vector)
{
    if (code != kDbStatusProcedureException || vector == nullptr)
        return code;
    // A vector starting 1, 335544517, 4, 6 gives 0x80040606. With 12 as the fourth word the code
    // comes back unchanged, since only 1 to 9 are mapped.
    if (vector[0] == isc_arg_gds && vector[1] == kDbStatusProcedureException && vector[2] == isc_arg_number &&
        vector[3] > 0 && vector[3] < 10)
        return StoredProcExceptionCode(int(vector[3]));
    return code;
}

bool CDbStatus::VectorHasSystemError(const ISC_STATUS* vector, ISC_STATUS errorNumber)
{
    // The limit is one less than the vector's length because vector[i + 1] is read as well.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && vector[i] != isc_arg_end;) {
        const ISC_STATUS kind = vector[i];
        if ((kind == isc_arg_unix || kind == isc_arg_win32) && vector[i + 1] == errorNumber)
            return true;
        // A counted string takes three words (kind, length, pointer), other arguments two. A wrong
        // step would read a length or a pointer as the next kind.
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

HRESULT CDbStatus::GetCode() const { return MapProcedureException(m_code, m_status); }

void CDbStatus::FormatStatusVector(CString& text, const ISC_STATUS* vector, char16_t separator) const
{
    text.Empty();
    // A program code did not come from the client, so the vector does not describe it. The test is
    // on the object's own m_code, even when another vector is passed.
    if (IsProgramCode(m_code) || vector == nullptr)
        return;
    // fb_interpret walks the pointer on; the copy keeps the caller's vector as it was, and its zero
    // tail ends the walk even for a vector that fills all of its words.
    ISC_STATUS copy[ISC_STATUS_LENGTH + 4] = {};
    std::memcpy(copy, vector, sizeof(ISC_STATUS_ARRAY));
    const ISC_STATUS* walk = copy;
    char message[1024];
    for (;;) {
        // Read before the call, because fb_interpret moves walk past the argument.
        // Operating-system texts are decoded with the system's code page even on a connection with
        // UTF-8 messages.
        const ISC_STATUS startType = *walk;
        if (fb_interpret(message, sizeof message, &walk) == 0)
            break;
        if (!text.IsEmpty())
            text += separator;
        if (IsOperatingSystemArgument(startType) || !UsesUtf8Messages())
            text += AnsiToWide(message);
        else
            text += Utf8ToWide(message);
        // Ends the loop once the 20 copied words are used up; the copy has four more, all zero.
        if (walk >= copy + ISC_STATUS_LENGTH)
            break;
    }
}

CString CDbStatus::GetErrorText() const
{
    CString text;
    FormatStatusVector(text, m_status, u'\n');
    return text;
}

CString CDbStatus::GetErrorTextLine() const
{
    CString text;
    FormatStatusVector(text, m_status, u' ');
    return text;
}

void CDbStatus::CheckAndLog(const char16_t* context, int force)
{
    if (!IsCheckedCode(m_code))
        return;
    // GetCode lets a caller tolerate one exception, such as 0x80040606, without silencing the
    // other procedure exceptions that share the engine code. Force overrides tolerance only;
    // success is still not logged.
    if (!force && IsToleratedCode(GetCode()))
        return;
    GetAppLog()->LogError(m_code, GetErrorText(), CString(context), 3, __FILE__, __LINE__);
}

void CDbStatus::CheckAndLogSql(const char* statement)
{
    if (!IsCheckedCode(m_code))
        return;
    if (IsToleratedCode(GetCode()))
        return;
    GetAppLog()->LogError(m_code, GetErrorText(), AnsiToWide(statement), 3, __FILE__, __LINE__);
}
