/*
 * Checks how a status object turns a Firebird status vector into the code the program reports,
 * which codes it tolerates and what then reaches the log. The vectors are written straight into
 * m_status, so no database is attached. m_code keeps the engine's own number, while GetCode
 * derives the program's code from it and the vector together. Log output is read back through
 * CapturedAppLog, which has to exist before the calls whose entries are examined.
 */
#include "db/CDbStatus.h"
#include "db/CDbStatusWarningDisabler.h"
#include "support/db/DbTestSupport.h"
#include "db/LogDbStatus.h"

#include "core/log/CLogMan.h"

#include <gtest/gtest.h>
#include <ibase.h>

using testsupport::CapturedAppLog;

namespace {

// 335544517 in decimal, the form in which the other engine codes of these tests are written.
constexpr HRESULT kProcException = 0x140000C5;

// Copies five slots over the start of the status's own vector, isc_arg_end included so that a
// reader knows where to stop. With isc_arg_string the number sits where a text pointer belongs, so
// such a status may be asked for its code but not for its error text.
CDbStatus ProcedureStatus(ISC_STATUS argumentType, ISC_STATUS number)
{
    CDbStatus status(kProcException);
    const ISC_STATUS vector[] = {isc_arg_gds, kProcException, argumentType, number, isc_arg_end};
    std::copy(std::begin(vector), std::end(vector), status.m_status);
    return status;
}

// The search resumes one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// The number is added to 0x80040600, so 6 gives 0x80040606. 0 and 10 lie just outside the range,
// and a 6 that is not tagged as a number does not count; these keep the engine's code.
TEST(DbStatus, ProcedureExceptionsOneToNineBecomeProgramCodes)
{
    const struct {
        ISC_STATUS type;
        ISC_STATUS number;
        HRESULT code;
    } cases[] = {
        {isc_arg_number, 6, static_cast<HRESULT>(0x80040606)}, {isc_arg_number, 1, static_cast<HRESULT>(0x80040601)},
        {isc_arg_number, 9, static_cast<HRESULT>(0x80040609)}, {isc_arg_number, 0, kProcException},
        {isc_arg_number, 10, kProcException},                  {isc_arg_string, 6, kProcException},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcedureStatus(c.type, c.number).GetCode(), c.code) << c.type << " " << c.number;

    // Another code with the same vector shape is left alone.
    CDbStatus other = ProcedureStatus(isc_arg_number, 6);
    // The vector still names kProcException in slot 1 and the number 6 in slot 3, so this holds
    // only if the mapping goes by m_code.
    other.m_code = 335544345;
    EXPECT_EQ(other.GetCode(), 335544345);
}

TEST(DbStatus, ToleratedCodesHaveNoDuplicatesAndMinusOneToleratesAll)
{
    CDbStatus status;
    status.TolerateCode(5);
    status.TolerateCode(5);
    EXPECT_EQ(status.GetToleratedCodes().GetSize(), 1);
    // Removing a code that was not entered changes nothing; 5 stays in the list.
    status.UntolerateCode(7);
    EXPECT_EQ(status.GetToleratedCodes().GetSize(), 1);
    EXPECT_TRUE(status.IsToleratedCode(5));
    EXPECT_FALSE(status.IsToleratedCode(6));
    status.TolerateCode(kToleratesEveryCode);
    EXPECT_TRUE(status.IsToleratedCode(12345));

    // With true as second argument the constructor stores the code and also enters it among the
    // tolerated ones.
    CDbStatus expected(0x80040606, true);
    EXPECT_EQ(expected.m_code, static_cast<HRESULT>(0x80040606));
    EXPECT_TRUE(expected.IsToleratedCode(0x80040606));
}

// The list takes no duplicates and a disabler's end removes the code itself, not one count of it.
// Tolerance therefore ends with the first scope to close, even while an outer one is still open.
TEST(DbStatus, NestedDisablersOfOneCodeShareTheSingleEntry)
{
    CDbStatus status;
    {
        CDbStatusWarningDisabler outer(status, 0x80040606);
        {
            CDbStatusWarningDisabler inner(status, 0x80040606, 0);
            EXPECT_TRUE(status.IsToleratedCode(0x80040606));
            EXPECT_EQ(status.GetToleratedCodes().GetSize(), 1);
        }
        // The inner scope removed the only entry.
        EXPECT_FALSE(status.IsToleratedCode(0x80040606));
    }
    // The outer disabler found nothing left to remove, which does no harm.
    EXPECT_EQ(status.GetToleratedCodes().GetSize(), 0);
}

// Negative codes are logged only if they carry the whole program mask: 0x552 contains 0x400 and
// 0x100, while 0x603 is 0x400, 0x200 and 3. Positive engine codes are logged, and 0 is not.
TEST(DbStatus, CheckAndLogWritesOnlyCheckedUntoleratedCodes)
{
    CapturedAppLog log;
    const struct {
        HRESULT code;
        bool logged;
    } cases[] = {
        {0, false},
        {static_cast<HRESULT>(0x8007000E), false},  // negative, not a program code
        {static_cast<HRESULT>(0x80040603), false},  // lacks bit 0x100 of the program mask
        {static_cast<HRESULT>(0xFFFFFFFF), true},   // carries every bit of the mask
        {static_cast<HRESULT>(0x80040552), true},
        {335544345, true},
    };
    for (const auto& c : cases) {
        // One capture collects the entries of all cases, so each case is judged by whether the
        // text changed.
        const std::string before = log.Text();
        CDbStatus status(c.code);
        status.CheckAndLog(u"ctx");
        EXPECT_EQ(log.Text() != before, c.logged) << std::hex << c.code;
    }
    // A program code has no engine text: its entry holds the code and the context alone.
    const std::string content = log.Text();
    const size_t entry = content.find("0x80040552");
    ASSERT_NE(entry, std::string::npos);
    const size_t context = content.find("ctx", entry);
    // The code is ten characters long, so entry + 10 is the first place after it. Only blanks may
    // stand between there and the bracket; engine text would show up here.
    EXPECT_EQ(content.find_first_not_of(" ", entry + 10), content.find('[', entry)) << content;
    EXPECT_NE(context, std::string::npos);
}

TEST(DbStatus, ToleranceAppliesToTheMappedCodeUnlessForced)
{
    CapturedAppLog log;
    CDbStatus status = ProcedureStatus(isc_arg_number, 6);
    // m_code holds 0x140000C5, so this entry can only match after the mapping.
    status.TolerateCode(0x80040606);
    status.CheckAndLog(nullptr);
    status.CheckAndLogSql("EXECUTE PROCEDURE X");
    EXPECT_EQ(log.Text(), "");
    // The second argument 1 overrides the tolerance.
    status.CheckAndLog(u"forced", 1);
    // The forced entry carries the engine's code, not the mapped one.
    EXPECT_NE(log.Text().find("0x140000c5"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("forced"), std::string::npos);
}

TEST(DbStatus, MessagesJoinByLineFeedOrBlank)
{
    // Two messages, the second an operating-system error as the engine reports it on this system.
    char file[] = "/x/y.fdb";
    char operation[] = "open";
    CDbStatus status(335544344);
    // The vector holds pointers, not text, so operation and file must outlive each call that
    // formats it. Their order matters: the first fills the operation in the message, the second
    // the file name.
    const ISC_STATUS vector[] = {isc_arg_gds, 335544344, isc_arg_string, ISC_STATUS(operation), isc_arg_string,
                                 ISC_STATUS(file), isc_arg_unix, 2, isc_arg_end};
    std::copy(std::begin(vector), std::end(vector), status.m_status);
    const CString text = status.GetErrorText();
    const CString line = status.GetErrorTextLine();
    EXPECT_EQ(text, CString(u"I/O error during \"open\" operation for file \"/x/y.fdb\"\nNo such file or directory"));
    EXPECT_EQ(line, CString(u"I/O error during \"open\" operation for file \"/x/y.fdb\" No such file or directory"));

    // The same error as a Windows engine sends it decodes too.
    status.m_status[6] = isc_arg_win32;
    // Slot 6 held isc_arg_unix: the code pair takes slots 0 and 1, the two strings 2 to 5. The
    // error number 2 in slot 7 stays.
    EXPECT_EQ(status.GetErrorText().Find(u"I/O error"), 0);
    EXPECT_EQ(status.GetErrorText().Find(u'\n') > 0, true);

    // A code without a vector gives no text, and below a program code gives none even with a
    // complete vector.
    CDbStatus empty(335544344);
    EXPECT_EQ(empty.GetErrorText(), CString());
    CDbStatus program(static_cast<HRESULT>(0x80040552));
    std::copy(std::begin(vector), std::end(vector), program.m_status);
    EXPECT_EQ(program.GetErrorText(), CString());
}

TEST(DbStatus, CopyKeepsCodeVectorAndToleratedCodes)
{
    CDbStatus status = ProcedureStatus(isc_arg_number, 3);
    status.TolerateCode(42);
    // The mapped code needs the 3 from the vector, so a copy that took over m_code alone would
    // fail the next check.
    CDbStatus* copy = new CDbStatus(status);
    EXPECT_EQ(copy->GetCode(), static_cast<HRESULT>(0x80040603));
    EXPECT_TRUE(copy->IsToleratedCode(42));
    delete copy;
}

TEST(LogDbStatus, LogsTheMappedCodeWithDetailsAndEngineText)
{
    CapturedAppLog log;
    CDbStatus status = ProcedureStatus(isc_arg_number, 3);
    // The status comes back by reference, not as a copy, so the call can stand inside a larger
    // expression.
    CDbStatus& same = LogDbStatus(GetAppLog(), status, u"Saving", u"step 2", 3, __FILE__, __LINE__);
    EXPECT_EQ(&same, &status);
    const std::string content = log.Text();
    EXPECT_NE(content.find("0x80040603 Saving"), std::string::npos) << content;
    // The caller's details and the engine's text are joined by "#".
    EXPECT_NE(content.find("step 2#exception 3"), std::string::npos) << content;

    // Tolerated (as stored or as mapped), or no log: nothing is written.
    const std::string before = log.Text();
    status.TolerateCode(0x80040603);
    LogDbStatus(GetAppLog(), status, CString(), CString(), 3, __FILE__, __LINE__);
    // A null log is accepted and writes nothing.
    LogDbStatus(nullptr, status, CString(), CString(), 3, __FILE__, __LINE__);
    EXPECT_EQ(log.Text(), before);
}

TEST(LogDbStatus, SuccessIsLoggedAsTheNeutralCodeAndOutOfMemoryAddsMemoryFigures)
{
    CapturedAppLog log;
    CDbStatus ok;
    LogDbStatus(GetAppLog(), ok, u"why", CString(), 3, __FILE__, __LINE__);
    EXPECT_NE(log.Text().find("0x20000000 why"), std::string::npos) << log.Text();

    CDbStatus memory(kDbStatusOutOfMemory);
    LogDbStatus(GetAppLog(), memory, CString(), CString(), 3, __FILE__, __LINE__);
    EXPECT_NE(log.Text().find(" MB"), std::string::npos) << log.Text();
    // The separator occurs once in the whole log, so the success entry before it carries no such
    // figures.
    EXPECT_EQ(CountOf(log.Text(), " / "), 1);
}

TEST(LogDbStatus, ThrownCopyCarriesTheStatus)
{
    CapturedAppLog log;
    CDbStatus status = ProcedureStatus(isc_arg_number, 6);
    try {
        // Logs the status and throws a pointer to a heap copy. The handler owns that copy and has
        // to delete it.
        QDB_THROW(status);
    } catch (CDbStatus* caught) {
        EXPECT_EQ(caught->GetCode(), static_cast<HRESULT>(0x80040606));
        EXPECT_NE(caught, &status);
        delete caught;
    }
    EXPECT_NE(log.Text().find("0x80040606"), std::string::npos);
}
