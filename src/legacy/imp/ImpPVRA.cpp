// ImpPVRA: hands the events and tasks of an older product's data file to the program's import
// thread as current-format records. An older file is converted by ConvPVRA into a temporary copy
// first; the user's file is only ever opened read-only, and the temporary copy is removed on every
// way out of the call.
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesLegacy.h"
#include "core/log/ResultCodesProgram.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/ItemConversionRules.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/ImportInterface.h"
#include "legacy/SharedFiles/OwnModule.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/log/ModuleVersion.h"
#include "core/windowing/DataFilePasswordPrompt.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/COleDateTime.h"
#include "platform/files/FileAttributeData.h"
#include "platform/base/LegacyCodePage.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pvra;

QRVN_DEFINE_PRODUCT_VERSION("Plovander data file import");

namespace {

using importrecord::kInterfaceVersion;
constexpr const char16_t* kWrongPasswordText =
    u"The password you entered was incorrect. Please try again.\n\nYou may have made a typing error or typed the "
    u"password for a different file.";

// Passed as the untyped data pointer of both enumerations, so the event and task callbacks share
// one manager, one program callback and one running count.
struct WalkContext {
    CDbManager* manager;
    ImportItemProc proc;
    void* context;
    HRESULT refusals; // counted, so that a refused item anywhere in the walk is reported
    int refused;
};

// The record points straight into the stream's buffer, so the stream has to stay alive until the
// callback returns. A zero answer is only counted; the result is still 0, so one refused item does
// not look like an error to the walk.
HRESULT HandOver(WalkContext& walk, DWORD kind, pvra::CByteStream& stream)
{
    tagIMPORT_RECORD record{int32_t(kind), int32_t(stream.GetWrittenLength()), stream.GetData()};
    if (walk.proc(&record, walk.context) == 0)
        ++walk.refused;
    return 0;
}

// Reads one record of the current format, applies the import's rules and hands the result over.
// read fills the item from the record; write gives its record for the program.
template <typename Item, typename Read, typename Write, typename Rules>
HRESULT HandOverItem(DWORD id, void* data, DWORD kind, Read read, Rules rules, Write write)
{
    auto& walk = *static_cast<WalkContext*>(data);
    // An id of 0 is passed over with the same result as an item handed over, while an existing id
    // whose record turns out empty is an error below.
    if (id == 0)
        return 0;
    std::vector<BYTE> image;
    HRESULT hr = walk.manager->ReadRecord(id, image);
    if (FAILED(hr))
        return hr;
    if (image.empty())
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
    Item item(id);
    // Reading reports damage by throwing exception pointers, which the handler has to release with
    // Delete. CMemoryException derives from CException and so must be caught first; in the other
    // order a lack of memory would be reported as an unreadable item.
    try {
        pvra::CByteStream in;
        in.Attach(image.data(), image.size());
        read(item, in);
    } catch (CMemoryException* e) {
        e->Delete();
        return PV_LOG_CODE(kOutOfMemory);
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(QRVN_E_LEGACY_ITEM_UNREADABLE);
    }
    hr = rules(item);
    // The conversion rules may leave an item out on purpose. That counts as success and does not
    // raise walk.refused, which holds only the items the program's own callback turned down.
    if (hr == QRVN_E_ITEMS_REFUSED)
        return 0;
    if (FAILED(hr))
        return hr;
    pvra::CByteStream out;
    write(item, out);
    return HandOver(walk, kind, out);
}

// Reads the record as current format without looking at a version, because RunImport starts the
// walk only on a file that passed CheckFormat or on the converted copy.
HRESULT HandOverEvent(DWORD id, DWORD, void* data)
{
    return HandOverItem<CEventObj>(
        id, data, importrecord::kKindEvent, [](CEventObj& event, pvra::CByteStream& in) { event.DeserializeCurrent(in); },
        [](CEventObj& event) { return ConvertEventObj(event, kFormatCurrent, true, RulesForm::Import); },
        [](CEventObj& event, pvra::CByteStream& out) { event.Serialize(out); });
}

// Takes the same path as an event, with the task's own reader, rules and writer; only the record
// kind tells the program which of the two it received.
HRESULT HandOverTask(DWORD id, DWORD, void* data)
{
    return HandOverItem<CTaskObj>(
        id, data, importrecord::kKindTask, [](CTaskObj& task, pvra::CByteStream& in) { task.ReadCurrent(in); },
        [](CTaskObj& task) { return ConvertTaskObj(task, RulesForm::Import); },
        [](CTaskObj& task, pvra::CByteStream& out) { task.Write(out, true); });
}

using DoConvertFn = HRESULT (*)(HWND, const char16_t*, DWORD, DWORD, int, int, const char16_t*, const char16_t*,
                                const PvraKeyCopy*, const char16_t*);

// Loads the converter at run time, calls its one entry point and unloads it again. The converter's
// own code is returned, and RunImport goes on only for QRVN_S_LEGACY_CONVERTED.
HRESULT CallDoConvert(const CString& source, const CString& destination, const PvraKeyCopy* key,
                      const CString& password)
{
    if (AppLog().IsOpen() && AppLog().m_flushEachLine)
        PV_LOG_TEXT(CString(u"<src>"), 1);
    // Taken from this library's own folder and nowhere else, so no other file of that name is loaded.
    std::string library = OwnModuleFolder() + "/libConvPVRA.so";
    PV_LOG_TEXT(FormatCode(HRESULT(GetModuleFileVersion(library))) + u" " + CString(library.c_str()), 0);
    struct stat st {};
    if (::stat(library.c_str(), &st) != 0)
        return PV_LOG_CODE(QRVN_E_LEGACY_CONVERTER_MISSING);
    // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load instead of
    // stopping a conversion halfway. RTLD_LOCAL keeps its symbols from being used to resolve
    // libraries loaded later.
    void* module = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        PV_LOG_TEXT(CString(::dlerror()), 3);
        return PV_LOG_CODE(QRVN_E_LEGACY_CONVERTER_MISSING);
    }
    HRESULT hr = 0;
    // dlsym yields an untyped address, so nothing checks the signature: DoConvertFn has to match
    // the converter's export exactly, parameter by parameter.
    auto convert = reinterpret_cast<DoConvertFn>(::dlsym(module, "DoConvert"));
    if (!convert) {
        hr = PV_LOG_CODE(QRVN_E_LEGACY_BAD_FORMAT_CODE);
    } else {
        // Whatever the converter throws is turned into a code here, so that control still reaches
        // dlclose and the caller can clean up.
        try {
            hr = convert(nullptr, u"qvmn", GetModuleFileVersion(), kFormatCurrent, 0, 1, source.GetString(), destination.GetString(),
                         key, password.GetString());
        } catch (...) {
            hr = PV_LOG_CODE(QRVN_E_LEGACY_UNEXPECTED_EXCEPTION);
        }
        if (hr != QRVN_S_LEGACY_CONVERTED && hr != QRVN_E_LEGACY_CONVERSION_FAILED)
            PV_LOG_TEXT(CString(u"Unable to convert the data file to the new format. Error: ") + FormatCode(hr), 3);
    }
    ::dlclose(module);
    return hr;
}

// The password dialog's check: the typed text's bytes as the file's version stores them; a wrong one
// waits a second before it says so, which keeps guessing slow.
HRESULT CheckTypedPassword(CDbManager& manager, const CString& typed)
{
    HRESULT hr = 0;
    // Versions above 0x5ffff take the UTF-16 bytes of the text, earlier ones its legacy code page
    // bytes. For "abc", version 0x60000 is given 6 bytes and version 0x5ffff is given 3.
    if (manager.GetFormatVersion() > 0x5ffff) {
        hr = manager.VerifyPassword(typed.GetString(), size_t(typed.GetLength()) * 2);
    } else {
        std::string bytes;
        platform::WideToLegacyBytes(std::u16string_view(typed.GetString(), size_t(typed.GetLength())), bytes);
        hr = manager.VerifyPassword(bytes.data(), bytes.size());
    }
    if (hr == 0)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (hr == QRVN_E_LEGACY_WRONG_PASSWORD)
        MessageBoxW(nullptr, kWrongPasswordText, u"Quorvane", MB_ICONWARNING | MB_OK);
    else
        MessageBoxW(nullptr, FormatCode(hr), u"Quorvane", MB_ICONERROR | MB_OK);
    return hr;
}

// The check passed to the prompt holds the manager by reference, so it may be used only while this
// call runs. A missing prompt and an unsuccessful Ask both come back as a wrong password.
HRESULT AskPassword(CDbManager& manager, const CString& path, CString& password)
{
    IDataFilePasswordPrompt* prompt = GetDataFilePasswordPrompt();
    DataFilePasswordRequest request{path, manager.GetTitle(),
                                    [&manager](const CString& typed) { return CheckTypedPassword(manager, typed); }};
    if (!prompt || !prompt->Ask(request, password))
        return QRVN_E_LEGACY_WRONG_PASSWORD;
    return 0;
}

// Each item type as the nine values of the program's callback; 1 when the program stops the import.
HRESULT HandOverItemTypes(CDbManager& manager, ImportItemTypeProc typeProc, void* context)
{
    CItemTypeMan types;
    HRESULT hr = types.Load(manager);
    if (FAILED(hr))
        return hr;
    for (const CTypeObj& type : types.types) {
        // Bit 0x01 governs both numbers together, and -1 stands for an absent one. Flags 0x81 pass
        // flag 1 with the real values; flags 0x80 pass flag 1 with -1 and -1.
        const bool values = (type.flags & 0x01) != 0;
        if (typeProc(type.name.GetString(), (type.flags & 0x80) ? 1 : 0, type.word, type.byte1, type.byte2,
                     type.text.GetString(), values ? int(type.valueB) : -1, values ? int(type.valueA) : -1,
                     context) == 0)
            return 1;
    }
    return 0;
}

// Item types go to the program before events, and events before tasks. Either callback may be
// null, which skips its part.
HRESULT HandOverItems(CDbManager& manager, ImportItemProc itemProc, ImportItemTypeProc typeProc, void* context)
{
    if (typeProc) {
        HRESULT hr = HandOverItemTypes(manager, typeProc, context);
        // Compared with 0 and not tested with FAILED, because the 1 of a stopped import is a
        // success code as an HRESULT and must still keep the items from being handed over.
        if (hr != 0)
            return hr;
    }
    if (!itemProc)
        return 0;
    WalkContext walk{&manager, itemProc, context, 0, 0};
    HRESULT hr = manager.EnumerateEvents(HandOverEvent, &walk, 0);
    if (hr == 0)
        hr = manager.EnumerateTasks(HandOverTask, &walk, 0);
    // Refusals matter only once both walks have completed; an error from a walk takes precedence.
    // With 2 items refused, "2" is logged and the result is 1, which FAILED does not treat as an
    // error.
    if (hr == 0 && walk.refused > 0) {
        CString text;
        text.Format(u"%d", walk.refused);
        PV_LOG_TEXT(text, 2);
        hr = 1;
    }
    return hr;
}

// tempFile is an output that is filled as soon as the temporary file exists, so the caller can
// delete it after an early return or an exception as well.
HRESULT RunImport(const CString& path, ImportItemProc itemProc, ImportItemTypeProc typeProc, void* context,
                  std::string& tempFile)
{
    CDbManager manager;
    HRESULT hr = manager.Open(path, true);
    if (FAILED(hr))
        return hr;
    if (manager.IsConversionBlocked())
        return QRVN_E_LEGACY_CONVERSION_BLOCKED;
    hr = manager.CheckFormat();
    const DWORD version = manager.GetFormatVersion();
    bool convert = false;
    // An older format is not yet a failure: it leads to conversion if the version is convertible.
    // Any other non-zero result ends the import.
    if (hr == QRVN_E_LEGACY_OLDER_FORMAT) {
        PV_LOG_LEVEL(HRESULT(version), 2);
        if (!IsConvertibleFormat(version))
            return QRVN_E_LEGACY_OLDER_FORMAT;
        convert = true;
    } else if (hr != 0) {
        return hr;
    }
    CString password;
    // The password is asked for while the original is still open, since it is verified against
    // that file and the converter needs it afterwards.
    if (manager.GetPasswordState() == 1) {
        hr = AskPassword(manager, path, password);
        if (FAILED(hr))
            return QRVN_E_LEGACY_WRONG_PASSWORD;
    }
    if (convert) {
        // The key has to be copied before the manager is closed below, because the converter
        // receives it after that.
        std::unique_ptr<PvraKeyCopy> key(manager.CopyKey());
        std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        std::string templ = folder + "/qrvnimpXXXXXX";
        // mkstemp creates the file and writes the final name over the X characters in place, so
        // templ is usable as a path only after this call. The descriptor is not needed, as the
        // converter is given the path.
        int fd = ::mkstemp(templ.data());
        if (fd < 0)
            return PV_LOG_CODE(HResultFromErrno(errno));
        ::close(fd);
        tempFile = templ;
        // The original is closed before the converter works on it, and the same manager is then
        // reused for the copy.
        manager.Close();
        hr = CallDoConvert(path, CString(tempFile.c_str()), key.get(), password);
        // Overwrites the key bytes before the pointer frees them, and does so ahead of the result
        // check so that a failed conversion is covered too.
        if (key)
            SecureWipe(key->key, sizeof key->key);
        if (hr != QRVN_S_LEGACY_CONVERTED)
            return hr;
        hr = manager.Open(CString(tempFile.c_str()), true);
        if (SUCCEEDED(hr))
            hr = manager.CheckFormat();
        // The copy is in the current format, so the password goes in as UTF-16, two bytes per
        // character, whichever form the original needed. The user is not asked again.
        if (SUCCEEDED(hr) && manager.GetPasswordState() == 1)
            hr = manager.VerifyPassword(password.GetString(), size_t(password.GetLength()) * 2);
        if (FAILED(hr))
            return hr;
    }
    return HandOverItems(manager, itemProc, typeProc, context);
}

// "size attributes creation-time" of the file, or an error entry "0" when it cannot be had.
void LogFileStatus(const char16_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA status{};
    if (!path || std::char_traits<char16_t>::length(path) >= 260 ||
        !GetFileAttributesExW(path, GetFileExInfoStandard, &status)) {
        PV_LOG_TEXT(CString(u"0"), 3);
        return;
    }
    // Joins the two halves of the size: a high part of 1 and a low part of 0 give 4294967296
    // bytes.
    const uint64_t size = uint64_t(status.nFileSizeHigh) << 32 | status.nFileSizeLow;
    FILETIME created = status.ftCreationTime;
    if (created.dwLowDateTime == 0 && created.dwHighDateTime == 0)
        created = status.ftLastWriteTime; // a creation time the file system does not keep
    const int64_t ticks = platform::FileTimeToTicks(created);
    // Converts 100-nanosecond ticks to an OLE date, which counts days; 25569 is 1 January 1970 and
    // 864000000000 ticks make a day. Noon on 2 January 1970 is 1.5 days after the epoch and
    // becomes 25570.5.
    COleDateTime when(25569.0 + double(ticks - platform::kFileTimeUnixEpoch) / 864000000000.0);
    CString line;
    // Bit 0x80, the "normal" attribute, is masked out, so 0xa0 is logged as 0x00000020. The
    // formatted date is a temporary that lives until this whole statement ends, long enough for
    // its pointer to be used.
    line.Format(u"%llu %#010x %s", (unsigned long long)size, unsigned(status.dwFileAttributes & ~0x80u),
                when.GetStatus() == COleDateTime::valid ? when.Format(u"%m/%d/%Y %H:%M:%S").GetString() : u"<unk>");
    PV_LOG_TEXT(line, 0);
}

} // namespace

// The library's entry point. It attaches the log before anything can fail, and turns exceptions
// into result codes so that none leaves RunImport's call for the program.
extern "C" __attribute__((visibility("default"))) HRESULT DoImpPVRA2QRVN(
    void* reserved, DWORD interfaceVersion, ImportItemProc itemProc, ImportItemTypeProc typeProc, void* context,
    const char16_t* sourcePath, intptr_t logHandle, int threadLetter)
{
    (void)reserved;
    AppLog().AttachFile(int(logHandle), char(threadLetter), CLogMan::Encoding::Utf8);
    CString interfaceText;
    interfaceText.Format(u"%#010x", unsigned(interfaceVersion));
    PV_LOG_TEXT(interfaceText, 0);
    PV_LOG_TEXT(sourcePath ? CString(sourcePath) : CString(u"<null>"), 0);
    LogFileStatus(sourcePath);
    // The version must match exactly, and it is checked before either callback can be called,
    // since their signatures belong to the interface version.
    if (interfaceVersion != kInterfaceVersion)
        return PV_LOG_CODE(QRVN_E_IMPORT_LIBRARY_VERSION);
    std::string tempFile;
    HRESULT hr = 0;
    try {
        hr = RunImport(CString(sourcePath ? sourcePath : u""), itemProc, typeProc, context, tempFile);
    } catch (CMemoryException* e) {
        e->Delete();
        hr = kOutOfMemory;
    } catch (CException* e) {
        e->Delete();
        hr = QRVN_E_LEGACY_ITEM_UNREADABLE;
    } catch (const std::bad_alloc&) {
        hr = kOutOfMemory;
    } catch (...) {
        hr = QRVN_E_LEGACY_ITEM_UNREADABLE;
    }
    // By now RunImport's manager has been destroyed, by return or by unwinding. The name is empty
    // when no conversion got as far as creating a file.
    if (!tempFile.empty())
        ::unlink(tempFile.c_str());
    return AppLog().LogError(hr, CString(), CString(), 3, __FILE__, __LINE__);
}
