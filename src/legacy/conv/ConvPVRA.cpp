// ConvPVRA: converts a data file of the older product (formats 1.1 .. 7.0) into the current format.
//
// The source is never changed until the converted file is complete: the work file is written beside
// the target and renamed over it in one step, so an interrupted conversion (even a killed process)
// leaves the source as it was. A backup takes a free name; an earlier backup is never deleted.
#include "core/log/ResultCodesLegacy.h"
#include "core/log/ResultCodesProgram.h"
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/ItemConversionRules.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/conv/CConvApp.h"
#include "core/log/ModuleVersion.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SystemErrorText.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace pvra;

QRVN_DEFINE_PRODUCT_VERSION("Plovander data file conversion");

namespace {

// Handed to the item callbacks through their void pointer. It owns neither manager; both must
// outlive the enumeration.
struct ConversionContext {
    CDbManager* source = nullptr;
    CDbManager* target = nullptr;
    bool reminderCleanUp = false;
};

std::string Utf8(const CString& text)
{
    return platform::Utf16ToUtf8(std::u16string_view(text.GetString(), size_t(text.GetLength())));
}

// lstat does not follow links, so a dangling symbolic link also counts as a taken name.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The number ends the backup's extension: format 5.0 gives 4 and so "pv4".
int VersionNumber(DWORD version)
{
    switch (version) {
    case kFormat11: return 1;
    case kFormat14: return 2;
    case kFormat25: return 3;
    case kFormat50: return 4;
    case kFormat60: return 5;
    case kFormat70: return 6;
    default: return 0;
    }
}

// Runs once for an item of the source: load, apply the rules, save to the target. An item the
// rules refuse returns 0, so it is left out without failing the conversion.
HRESULT ConvertEventForConversion(DWORD id, DWORD kind, void* data)
{
    auto& context = *static_cast<ConversionContext*>(data);
    if (id == 0)
        return 0;
    CEventObj event(id);
    HRESULT hr = context.source->LoadEvent(event, context.source->GetFormatVersion());
    if (FAILED(hr))
        return hr;
    hr = ConvertEventObj(event, context.source->GetFormatVersion(), context.reminderCleanUp, RulesForm::Conversion);
    if (hr == QRVN_E_ITEMS_REFUSED)
        return 0;
    if (FAILED(hr))
        return hr;
    // The item is stored as a new record in the target, so the number it had in the source must
    // not go along.
    event.recordNumber = 0;
    // Set only after the rules have run, since they leave out deleted items and would refuse this
    // one.
    if (kind == 2)
        event.stateFlags |= kStateDeleted;
    return context.target->SaveNewEvent(event);
}

// Takes the same path as the event callback, but the task rules need neither the format version
// nor the reminder switch.
HRESULT ConvertTaskForConversion(DWORD id, DWORD kind, void* data)
{
    auto& context = *static_cast<ConversionContext*>(data);
    if (id == 0)
        return 0;
    CTaskObj task(id);
    HRESULT hr = context.source->LoadTask(task, context.source->GetFormatVersion());
    if (FAILED(hr))
        return hr;
    hr = ConvertTaskObj(task, RulesForm::Conversion);
    if (hr == QRVN_E_ITEMS_REFUSED)
        return 0;
    if (FAILED(hr))
        return hr;
    task.recordNumber = 0;
    if (kind == 2)
        task.stateFlags |= kStateDeleted;
    return context.target->SaveNewTask(task);
}

HRESULT CarryItemTypes(CDbManager& source, CDbManager& target)
{
    CItemTypeMan types;
    HRESULT hr = types.Load(source);
    if (hr == QRVN_E_LEGACY_RECORD_EMPTY)
        hr = 0; // a source without item types gives an empty list
    // The empty list is saved too; any other load failure is returned and nothing is saved.
    return SUCCEEDED(hr) ? types.Save(target) : hr;
}

// Locations, web settings and print styles; files older than the version that first stored a
// collection take it from the profile (web, print styles) or start empty (locations).
HRESULT CarrySettings(CDbManager& source, CDbManager& target)
{
    // The limits fall between the known formats: 1.1 and 1.4 load none of the three from the file,
    // 2.5 loads only the web settings, and 5.0 and later load all three.
    const DWORD version = source.GetFormatVersion();
    CLocationMan locations;
    HRESULT hr = version > 0x4FFFF ? locations.Load(source) : 0;
    // Saved for older sources as well, so the target then gets an empty list.
    if (SUCCEEDED(hr))
        hr = locations.Save(target);
    CWebSettings web;
    if (SUCCEEDED(hr)) {
        if (version > 0x20004)
            hr = web.Load(source);
        else
            web.LoadFromProfile();
    }
    if (SUCCEEDED(hr))
        hr = web.Save(target);
    CPrintingSettings printing;
    if (SUCCEEDED(hr)) {
        if (version > 0x4FFFF)
            hr = printing.Load(source);
        else
            printing.LoadFromProfile();
    }
    if (SUCCEEDED(hr))
        hr = printing.Save(target);
    return hr;
}

// Runs the copy steps in order and stops at the first failure code.
HRESULT CopyItems(ConversionContext& context)
{
    HRESULT hr = context.source->EnumerateEvents(ConvertEventForConversion, &context, 2);
    if (SUCCEEDED(hr))
        hr = context.source->EnumerateTasks(ConvertTaskForConversion, &context, 2);
    if (SUCCEEDED(hr)) {
        CCategoryMan categories;
        hr = categories.Load(*context.source);
        if (SUCCEEDED(hr))
            hr = categories.Save(*context.target);
    }
    if (SUCCEEDED(hr))
        hr = CarryItemTypes(*context.source, *context.target);
    if (SUCCEEDED(hr))
        hr = CarrySettings(*context.source, *context.target);
    // Must stay last: the target is marked as current only when everything before it has
    // succeeded.
    if (SUCCEEDED(hr))
        hr = context.target->MarkCurrentFormat();
    return hr;
}

} // namespace

HRESULT ConvertDataFile(const CString& workPath, const CString& password, CDbManager& source, bool reminderCleanUp)
{
    ::unlink(Utf8(workPath).c_str());
    // Whatever stood at the work path is gone by now, be it the empty file that reserved the name
    // or an earlier file at the destination.
    CDbManager target;
    HRESULT hr = target.CreateFile(workPath, source.GetTitle(), password, &source, true);
    if (FAILED(hr))
        return PV_LOG_CODE(hr);
    hr = target.Open(workPath, false);
    if (SUCCEEDED(hr)) {
        // The new file is not marked as current yet, so "older format" is the expected answer
        // here. A plain 0 is turned into an error, because the mark may only come from the end of
        // CopyItems.
        hr = target.CheckFormat();
        hr = hr == QRVN_E_LEGACY_OLDER_FORMAT ? 0 : PV_LOG_CODE(hr == 0 ? QRVN_E_LEGACY_BAD_FORMAT_CODE : hr);
    }
    if (SUCCEEDED(hr) && target.GetPasswordState() == 1)
        hr = target.VerifyPassword(password.GetString(), size_t(password.GetLength()) * 2);
    if (FAILED(hr))
        return PV_LOG_CODE(hr);
    // Both storages stay locked for the whole copy. The guards are declared after target, so they
    // let go of its mutex before target is destroyed.
    std::lock_guard<std::recursive_mutex> sourceGuard(source.Storage().Section());
    std::lock_guard<std::recursive_mutex> targetGuard(target.Storage().Section());
    if (AppLog().IsOpen() && AppLog().m_flushEachLine)
        PV_LOG_TEXT(CString(u"<src>"), 1);
    // Single writes are not flushed during the copy; the Flush further down does it once for the
    // whole file.
    target.m_flushAfterWrite = false;
    hr = target.SetConversionFlag(true);
    ConversionContext context{&source, &target, reminderCleanUp};
    try {
        if (SUCCEEDED(hr))
            hr = CopyItems(context);
    } catch (CMemoryException* e) {
        e->Delete();
        hr = PV_LOG_CODE(kOutOfMemory);
    } catch (const std::bad_alloc&) {
        hr = PV_LOG_CODE(kOutOfMemory);
    }
    target.m_flushAfterWrite = true;
    if (SUCCEEDED(hr))
        hr = target.Storage().Flush();
    // The result of closing counts too: an earlier failure code goes first, but a failed close
    // alone also fails the conversion.
    HRESULT closed = target.Close();
    return FAILED(hr) ? hr : closed;
}

// For "data.abc" in format 5.0 the names tried are data_saved.pv4, data_saved(2).pv4 and so on up
// to 9999. The name is only a proposal; CopyFileNoReplace still fails if it is taken by the time
// of the copy.
CString MakeBackupPath(const CString& sourcePath, DWORD version)
{
    int dot = sourcePath.ReverseFind(u'.');
    CString stem = dot < 0 ? sourcePath : sourcePath.Left(dot);
    CString extension;
    extension.Format(u"pv%d", VersionNumber(version));
    CString candidate = stem + CString(u"_saved.") + extension;
    for (int n = 2; FileExists(Utf8(candidate)) && n < 10000; ++n) {
        CString numbered;
        numbered.Format(u"%s_saved(%d).%s", stem.GetString(), n, extension.GetString());
        candidate = numbered;
    }
    return candidate;
}

// A new empty file beside the target, so that the final rename never crosses file systems.
CString MakeSiblingWorkPath(const CString& target)
{
    std::string pattern = Utf8(target) + ".convXXXXXX";
    // mkstemp writes the chosen letters into the pattern itself, so the string must be writable,
    // and it creates the file, which reserves the name.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        PV_LOG_CODE(HResultFromErrno(errno));
        // An empty path reports the failure; DoConvertReal tests for it.
        return CString();
    }
    ::close(fd);
    return CString(pattern.c_str());
}

HRESULT CopyFileNoReplace(const std::string& from, const std::string& to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return HResultFromErrno(errno);
    // O_EXCL makes the call fail when the target exists, so an earlier backup cannot be
    // overwritten.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        // Kept before close, which may change errno.
        int error = errno;
        ::close(in);
        return HResultFromErrno(error);
    }
    char buffer[65536];
    HRESULT hr = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || ::write(out, buffer, size_t(n)) != n) {
            hr = HResultFromErrno(errno);
            break;
        }
    }
    // The backup must have reached the disk before the source is replaced, since it is then the
    // only copy of the old data.
    if (SUCCEEDED(hr) && ::fsync(out) != 0)
        hr = HResultFromErrno(errno);
    ::close(in);
    ::close(out);
    // Removes a partial copy. The file was created by this call, so no earlier backup is touched.
    if (FAILED(hr))
        ::unlink(to.c_str());
    return hr;
}

// The format must hold exactly one %s, for the path. The code returned tells DoConvert that the
// user has already seen a message.
HRESULT ShowFileError(HWND parent, const char16_t* format, const CString& path, HRESULT error)
{
    CString text;
    text.Format(format, path.GetString());
    text += GetErrorText(error);
    ShowErrorBox(parent, text);
    return PV_LOG_CODE(QRVN_E_LEGACY_CONVERSION_FAILED);
}

// Converts into a work file and, for an in-place conversion, then backs up the source and renames
// the work file over it. With a separate destination that file is the result and the source stays
// as it is.
HRESULT DoConvertReal(HWND parent, bool inPlace, bool quiet, const CString& sourcePath, const CString& destination,
                      const PvraKeyCopy* key, const CString& password, CDbManager& source)
{
    CString workPath = inPlace ? MakeSiblingWorkPath(sourcePath) : destination;
    // Empty when no work file could be created or when no destination was given.
    if (workPath.IsEmpty())
        return PV_LOG_CODE(E_INVALIDARG);
    PV_LOG_TEXT(workPath, 0);
    // The sibling work file goes on every path that does not rename it into place.
    struct WorkFileGuard {
        // Left empty for a separate destination, which the guard therefore does not delete.
        std::string path;
        ~WorkFileGuard() { if (!path.empty()) ::unlink(path.c_str()); }
    } workGuard{inPlace ? Utf8(workPath) : std::string()};

    if (source.IsConversionBlocked())
        return PV_LOG_CODE(QRVN_E_LEGACY_CONVERSION_BLOCKED);
    HRESULT hr = source.CheckFormat();
    // A file that is already current has nothing to convert and is refused with an error.
    if (hr == 0) {
        PV_LOG_TEXT(FormatCode(0), 0);
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
    }
    // The unchanged answer is returned, so an older format outside the six known ones reports the
    // older-format code.
    if (hr != QRVN_E_LEGACY_OLDER_FORMAT || !IsConvertibleFormat(source.GetFormatVersion()))
        return PV_LOG_CODE(hr);
    PV_LOG_TEXT(FormatCode(HRESULT(source.GetFormatVersion())), 0);
    if (source.GetPasswordState() == 1) {
        // The source is opened with the caller's key copy; the password text is used for the new
        // file in ConvertDataFile.
        CFileKey fileKey;
        if (!key || !fileKey.SetKey(key->key))
            return PV_LOG_CODE(QRVN_E_LEGACY_WRONG_PASSWORD);
        hr = source.VerifyPassword(nullptr, 0, &fileKey);
        if (FAILED(hr))
            return PV_LOG_CODE(hr);
    }
    // Stays empty in a quiet conversion, which asks no question and makes no backup.
    CString backupPath;
    if (!quiet) {
        backupPath = MakeBackupPath(sourcePath, source.GetFormatVersion());
        CString question;
        question.Format(u"This data file was created with a previous version of Plovander.\nThe program has to "
                        u"convert it to a new format.\n\nThe old file will be saved as\n%s\n\nDo you want to continue?",
                        backupPath.GetString());
        // A refusal returns the code for which DoConvert shows no error box, as the user made the
        // choice.
        if (MessageBoxW(parent, question, GetAppString(2), MB_ICONWARNING | MB_YESNO | MB_TOPMOST) != IDYES)
            return PV_LOG_CODE(QRVN_E_LEGACY_CONVERSION_FAILED);
    }
    hr = ConvertDataFile(workPath, password, source, ReadReminderCleanUpSwitch());
    // Closed before the file is copied and replaced below.
    source.Close();
    if (FAILED(hr))
        return PV_LOG_CODE(hr);
    if (!inPlace)
        return QRVN_S_LEGACY_CONVERTED;
    if (!backupPath.IsEmpty()) {
        PV_LOG_TEXT(backupPath, 0);
        // The backup comes before the rename. If it fails, the source is still in place and the
        // guard removes the work file.
        hr = CopyFileNoReplace(Utf8(sourcePath), Utf8(backupPath));
        if (FAILED(hr))
            return ShowFileError(parent, u"Cannot save the source file as\n%s\n\n", backupPath, PV_LOG_CODE(hr));
    }
    // Work file and source share a folder, so the rename replaces the source in one step: its name
    // leads to either the old file or the complete new one.
    if (::rename(Utf8(workPath).c_str(), Utf8(sourcePath).c_str()) != 0)
        return ShowFileError(parent, u"Cannot replace the data file\n%s\n\n", sourcePath,
                             PV_LOG_CODE(HResultFromErrno(errno)));
    // The work file now bears the source's name, so the guard has nothing left to delete.
    workGuard.path.clear();
    return QRVN_S_LEGACY_CONVERTED;
}

// The library's entry point: opens the source, runs the conversion and turns its outcome into a
// result code. No exception may leave it, since callers across the C interface cannot be expected
// to handle one. callerVersion is only logged.
extern "C" __attribute__((visibility("default"))) HRESULT DoConvert(
    HWND parent, const char16_t* tag, DWORD callerVersion, DWORD formatCode, int inPlace, int quiet,
    const char16_t* sourcePath, const char16_t* destination, const PvraKeyCopy* key, const char16_t* password)
{
    try {
        CDbManager source;
        // Must come before the log is started, because the tag decides the log folder.
        CConvApp::Instance().SetTag(tag);
        // A log that cannot be opened does not stop the conversion.
        if (StartConversionLog('C', true) == 0)
            WriteConversionBanner();
        if (AppLog().IsOpen()) {
            CString line;
            // Key and password are deliberately absent from this line and must stay out of the
            // log.
            line.Format(u"%s %#010x %#010x %d %d %s %s", tag ? tag : u"<null>", unsigned(callerVersion),
                        unsigned(formatCode), inPlace, quiet, sourcePath ? sourcePath : u"<null>",
                        destination ? destination : u"<null>");
            PV_LOG_TEXT(line, 0);
        }
        // The caller has to ask for exactly the format written here, 0xB0000; otherwise both
        // numbers are logged and the source is not opened.
        if (formatCode != kFormatCurrent) {
            PV_LOG_CODE(HRESULT(formatCode));
            PV_LOG_CODE(HRESULT(kFormatCurrent));
            return PV_LOG_CODE(QRVN_E_LEGACY_BAD_FORMAT_CODE);
        }
        HRESULT hr = source.Open(CString(sourcePath ? sourcePath : u""), true);
        if (FAILED(hr))
            return PV_LOG_CODE(hr);
        hr = DoConvertReal(parent, inPlace != 0, quiet != 0, CString(sourcePath), CString(destination ? destination : u""),
                           key, CString(password ? password : u""), source);
        // Needed for the early returns of DoConvertReal, which leave the source open.
        source.Close();
        if (hr == QRVN_S_LEGACY_CONVERTED) {
            PV_LOG_TEXT(CString(u"Success"), 0);
            return hr;
        }
        // With this code the user has already seen a box or has declined. Other failures are shown
        // here and then reported as the same code, so the exact cause is found only in the box and
        // the log.
        if (hr != QRVN_E_LEGACY_CONVERSION_FAILED) {
            CString text;
            text.Format(u"Unable to convert the data file to the new format. Error: %#010x", unsigned(hr));
            ShowErrorBox(parent, text);
            PV_LOG_TEXT(text, 3);
            hr = PV_LOG_CODE(QRVN_E_LEGACY_CONVERSION_FAILED);
        }
        PV_LOG_TEXT(CString(u"Failed"), 0);
        return PV_LOG_CODE(hr);
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(QRVN_E_LEGACY_UNEXPECTED_EXCEPTION);
    } catch (...) {
        return PV_LOG_CODE(QRVN_E_LEGACY_UNEXPECTED_EXCEPTION);
    }
}
