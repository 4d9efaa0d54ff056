// RegistryStore: one registry hive kept in a text file of our own. The registry calls of Registry.h
// sit on top of it; it is public so that tests can put two stores on one file, as two processes do.
//
// File format (UTF-8, one item a line, "\n" line ends):
//   QRVNREG 1                            first line: the format and its version
//   ; comment                            ignored, as are empty lines
//   ["SOFTWARE\\Velmoor Software"]       a key: its path below the hive, as a quoted text ("" = the hive)
//   "Name"=sz:"text"                     REG_SZ holding exactly one terminator and no other NUL
//   "Path"=expand_sz:"%HOME%\\x"         the same for REG_EXPAND_SZ
//   @=dword:0000002a                     the key's unnamed value; REG_DWORD of exactly 4 bytes
//   "Big"=qword:000000010000002a         REG_QWORD of exactly 8 bytes
//   "Raw"=hex(3):01,ff                   any other type or length: the type number and the bytes
// Quoted texts escape \\ \" \n \r \t, other control characters as \xHH and lone surrogates as
// \uXXXX; everything else is UTF-8. Every key is written (so empty keys survive), parents before
// children, values in the order they were first set. Key and value names compare without regard
// to case and keep the case they were created with; key names never contain a backslash.
//
// Reads are served from the tree in memory; a stat of the file per call tells when another writer
// replaced it, and only then is it read and parsed again.
//
// Held writes: between HoldWrites and FlushHeldWrites (the program's start) the changes of every store
// of the process stay in memory (reads see them) and each hive is written once at the end, under its
// lock, the held changes applied again over the file's content when another writer changed it meanwhile.
// A store destroyed while holding changes writes them first.
//
// Safety: a change takes an advisory lock (flock on "<file>.lock"), rereads the file when another
// writer changed it, and replaces the file atomically (a temporary file in the same folder, fsync,
// rename, fsync of the folder), so readers never see a half-written hive and a crash loses nothing
// that was written before. Reads take no lock: they reread the file whenever its identity (inode,
// size, modification time) changed. A file that cannot be parsed gives ERROR_BADDB and is never
// overwritten.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace platform {

struct QRVN_PLATFORM_EXPORT RegistryValue {
    std::u16string name; // "" = the key's unnamed value
    DWORD type = 0;
    std::string data;    // the value's bytes exactly as they were set
};

struct QRVN_PLATFORM_EXPORT RegistryKeyInfo {
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;   // characters, no terminator
    DWORD values = 0;
    DWORD maxValueNameLength = 0; // characters, no terminator
    DWORD maxValueLength = 0;     // bytes
};

class QRVN_PLATFORM_EXPORT RegistryStore {
public:
    using KeyPath = std::vector<std::u16string>;

    // fileMode applies to the hive file and its lock file, folderMode to folders made for them.
    RegistryStore(std::string filePath, unsigned fileMode, unsigned folderMode);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& FilePath() const { return m_filePath; }

    // Every call returns ERROR_SUCCESS or a system error number. A key that is missing gives
    // ERROR_FILE_NOT_FOUND from OpenKey and ERROR_KEY_DELETED from the calls that work on a key
    // the caller opened before.
    LONG OpenKey(const KeyPath& key);
    LONG CreateKey(const KeyPath& key, bool* created);
    LONG GetValue(const KeyPath& key, std::u16string_view name, RegistryValue& value);
    LONG SetValue(const KeyPath& key, std::u16string_view name, DWORD type, std::string data);
    LONG DeleteValue(const KeyPath& key, std::u16string_view name);
    // Deletes a key below the hive; without withSubKeys a key that has sub-keys is refused with
    // ERROR_ACCESS_DENIED, as the platform refuses it.
    LONG DeleteKey(const KeyPath& key, bool withSubKeys);
    // Deletes the values and sub-keys of a key, keeping the key itself.
    LONG ClearKey(const KeyPath& key);
    // Sub-keys in the order of their names (case ignored), values in the order they were first set;
    // ERROR_NO_MORE_ITEMS past the end.
    LONG EnumKey(const KeyPath& key, DWORD index, std::u16string& name);
    LONG EnumValue(const KeyPath& key, DWORD index, RegistryValue& value);
    LONG QueryInfo(const KeyPath& key, RegistryKeyInfo& info);

    // Test hook: the next hive writes (of any store) fail after this many bytes with ERROR_WRITE_FAULT,
    // as a full disk or a crash would cut them; -1 switches it off.
    static void SetWriteFaultForTesting(long afterBytes);

    // Holds (counted) the writes of every store of this process in memory; FlushHeldWrites ends one hold
    // and, after the last, writes each store that holds changes: ERROR_SUCCESS or the first store's error.
    static void HoldWrites();
    static LONG FlushHeldWrites();

    struct Node; // the tree of keys (private to the implementation)

private:
    struct FileIdentity {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t mtimeSec = 0, mtimeNsec = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    using WriteStep = std::function<LONG(Node& root, bool& changed)>;

    static FileIdentity IdentityOf(const struct stat& st);
    LONG Refresh();
    LONG Save();
    void ReplayHeldWrites();
    LONG FlushHeld();
    LONG WriteHeld();
    template <typename F> LONG Read(F&& f);
    LONG Write(const WriteStep& step);

    std::string m_filePath;
    unsigned m_fileMode, m_folderMode;
    std::mutex m_mutex;
    std::unique_ptr<Node> m_root;
    bool m_loaded = false;
    FileIdentity m_identity;
    std::vector<WriteStep> m_held; // changes made while writes were held, in their order
};

// The key names of a path below a root ("A\\B" gives A and B); empty names (a doubled or a trailing
// backslash) are left out.
QRVN_PLATFORM_EXPORT std::vector<std::u16string> SplitKeyPath(std::u16string_view path);

// The one store of a hive file in this process (made on first use).
QRVN_PLATFORM_EXPORT std::shared_ptr<RegistryStore> GetRegistryStore(const std::string& filePath, unsigned fileMode, unsigned folderMode);

} // namespace platform
