/*
 * Keeps a tree of named keys and typed values in memory, backed by a text file. Read and Write
 * first call Refresh, which reloads the file when its identity has changed, then run a lambda on
 * the tree under the store's mutex. An edit is a step that is kept and can be run again, so
 * changes survive a reload caused by another writer. Saving takes a lock file, refreshes once
 * more, then replaces the hive by rename. HoldWrites delays saving for all stores of the process
 * until the matching FlushHeldWrites.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/base/CStringT.h"
#include "platform/files/KnownFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// One key of the tree. It owns its children, so erasing a child frees the whole branch below it.
struct RegistryStore::Node {
    // The spelling given when the key was created; the root's name is empty.
    std::u16string name;
    // Kept in the order of first setting, which is also the order EnumValue reports and the file
    // lists.
    std::vector<RegistryValue> values;
    std::map<std::u16string, std::unique_ptr<Node>> children; // by folded name
};

namespace {

using Node = RegistryStore::Node;

// Parse demands this exact first line, so changing it makes existing hive files fail with
// ERROR_BADDB.
constexpr std::string_view kHeader = "QRVNREG 1";
// Number of bytes after which WriteAll stops with an error; negative means no limit.
std::atomic<long> g_writeFault{-1};
// Depth of open holds, shared by all stores of the process.
std::atomic<int> g_holdWrites{0};
// Together with the process id it gives each temporary file of Save its own name, also when two
// stores save at once.
std::atomic<unsigned> g_tempCounter{0};

// Gives the form under which children are stored. Insertion, lookup and erasure must all use it,
// or a key written as "Software" would not be found as "SOFTWARE".
std::u16string Fold(std::u16string_view name)
{
    std::u16string folded(name);
    MakeUpper(folded);
    return folded;
}

// The exact comparison comes first because it spares two folded copies when the spelling agrees.
bool SameName(std::u16string_view a, std::u16string_view b) { return a == b || Fold(a) == Fold(b); }

// The pointer is owned by the parent's map and ends with the child or with the tree, so it must
// not be kept past the store's lock.
Node* FindChild(Node& node, std::u16string_view name)
{
    auto it = node.children.find(Fold(name));
    return it == node.children.end() ? nullptr : it->second.get();
}

// Walks down one level per part and gives null at the first missing one. An empty path gives the
// root itself.
Node* FindKey(Node& root, const RegistryStore::KeyPath& path)
{
    Node* node = &root;
    for (const auto& part : path)
        if (!(node = FindChild(*node, part)))
            return nullptr;
    return node;
}

// A linear search that ignores case. An empty name finds the unnamed value, which is stored with
// an empty name like any other.
RegistryValue* FindValue(Node& node, std::u16string_view name)
{
    for (auto& value : node.values)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

// --- text form ---------------------------------------------------------------------------------

void AppendHex(std::string& out, unsigned value, int digits)
{
    // Starts at the highest digit and pads with zeros: 10 with 8 digits gives 0000000a. Bits above
    // the requested digits are dropped.
    static const char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

// Writes text so that ReadQuoted restores the same UTF-16 units. Line breaks have to be escaped
// because Parse cuts the file into lines before it looks at quotes.
void AppendQuoted(std::string& out, std::u16string_view text)
{
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += Utf16ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += "\\u";
            AppendHex(out, c, 4);
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            AppendHex(out, c, 2);
        } else {
            out += Utf16ToUtf8(text.substr(i, 1));
        }
    }
    out += '"';
}

// A text value that reads back exactly from its quoted form: whole UTF-16 units, one terminator at
// the end and no NUL before it.
bool IsPlainText(const std::string& data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    // The bound leaves out the last unit, which must be the terminator. The bytes 41 00 00 00 pass
    // as "A"; 41 00 alone fails for lack of a terminator, and AppendValue then writes it as hex
    // bytes.
    for (size_t i = 0; i + 2 < data.size(); i += 2)
        if (data[i] == 0 && data[i + 1] == 0)
            return false;
    return data[data.size() - 2] == 0 && data[data.size() - 1] == 0;
}

// Expects data that passed IsPlainText: the last two bytes are taken to be the terminator and left
// out. DataOfText puts them back.
std::u16string TextOfData(const std::string& data)
{
    std::u16string text;
    for (size_t i = 0; i + 2 < data.size(); i += 2)
        text += char16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8));
    return text;
}

// Low byte first, then the terminator, whatever the byte order of the machine: "A" becomes 41 00
// 00 00.
std::string DataOfText(std::u16string_view text)
{
    std::string data;
    data.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        data += char(c & 0xFF);
        data += char(c >> 8);
    }
    data.append(2, '\0');
    return data;
}

uint64_t LittleEndian(const std::string& data)
{
    uint64_t value = 0;
    // Goes from the last byte to the first, so the first ends up lowest: 02 01 00 00 gives 0x102.
    // More than 8 bytes would push the earlier ones out; AppendValue passes 4 or 8.
    for (size_t i = data.size(); i-- > 0;)
        value = (value << 8) | uint8_t(data[i]);
    return value;
}

// Picks the readable form only when it restores the very same bytes. Everything else, such as a
// REG_DWORD of 3 bytes or a text with a NUL inside, is written as hex with its type number, so
// type and data survive unchanged.
void AppendValue(std::string& out, const RegistryValue& value)
{
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    if ((value.type == 1 || value.type == 2) && IsPlainText(value.data)) {
        out += value.type == 1 ? "sz:" : "expand_sz:";
        AppendQuoted(out, TextOfData(value.data));
    } else if (value.type == 4 && value.data.size() == 4) {
        out += "dword:";
        AppendHex(out, unsigned(LittleEndian(value.data)), 8);
    } else if (value.type == 11 && value.data.size() == 8) {
        uint64_t number = LittleEndian(value.data);
        out += "qword:";
        AppendHex(out, unsigned(number >> 32), 8);
        AppendHex(out, unsigned(number & 0xFFFFFFFF), 8);
    } else {
        out += "hex(";
        char type[16];
        // The type is written in hexadecimal, as ParseValue reads it: type 11 gives hex(b).
        std::snprintf(type, sizeof type, "%x", unsigned(value.type));
        out += type;
        out += "):";
        for (size_t i = 0; i < value.data.size(); ++i) {
            if (i)
                out += ',';
            AppendHex(out, uint8_t(value.data[i]), 2);
        }
    }
    out += '\n';
}

// Writes the key before its children, each with its full path from the root. A key without values
// still gets its section line, which is what keeps empty keys across a reload.
void AppendNode(std::string& out, const Node& node, const std::u16string& path)
{
    out += '[';
    AppendQuoted(out, path);
    out += "]\n";
    for (const auto& value : node.values)
        AppendValue(out, value);
    // The root's path is empty, so its children start without a backslash: "Software" first, then
    // "Software\Classes".
    for (const auto& [folded, child] : node.children)
        AppendNode(out, *child, path.empty() ? child->name : path + u"\\" + child->name);
}

std::string Serialize(const Node& root)
{
    std::string out(kHeader);
    out += "\n; Registry hive of Quorvane. Written atomically by the program; edit only while it is not running.\n";
    AppendNode(out, root, std::u16string());
    return out;
}

// Reads the hexadecimal number of exactly `digits` digits at pos; false when they are not there.
bool ReadHex(std::string_view text, size_t& pos, int digits, uint64_t& value)
{
    // Starts from zero on every call. On failure pos stays at the character that did not fit.
    value = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size())
            return false;
        char c = text[pos];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        value = (value << 4) | unsigned(digit);
    }
    return true;
}

// Reads a quoted text starting at pos (on the opening quote); pos ends after the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, std::u16string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    text.clear();
    // Bytes are gathered because one character may take several of them; converting each byte
    // alone would break it.
    std::string run; // UTF-8 bytes not yet converted
    auto flush = [&] {
        text += Utf8ToUtf16(run);
        run.clear();
    };
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') {
            flush();
            return true;
        }
        if (c != '\\') {
            run += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        uint64_t code = 0;
        switch (e) {
        case '\\': run += '\\'; break;
        case '"': run += '"'; break;
        case 'n': run += '\n'; break;
        case 'r': run += '\r'; break;
        case 't': run += '\t'; break;
        case 'x':
            if (!ReadHex(line, pos, 2, code))
                return false;
            // The pending bytes must be converted before the unit is appended, or the unit would
            // land ahead of text that stood before it.
            flush();
            text += char16_t(code);
            break;
        case 'u':
            if (!ReadHex(line, pos, 4, code))
                return false;
            flush();
            text += char16_t(code);
            break;
        default: return false;
        }
    }
    return false;
}

// Walks the path and adds the levels that are missing; existing levels keep their first spelling.
// created is only ever set to true, so the caller must initialise it to false. An empty path gives
// the root and creates nothing.
Node* MakeKey(Node& root, const std::vector<std::u16string>& path, bool* created = nullptr)
{
    Node* node = &root;
    for (const auto& part : path) {
        auto& slot = node->children[Fold(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
            if (created)
                *created = true;
        }
        node = slot.get();
    }
    return node;
}

// Reads one line as AppendValue writes it and adds the value to key only when the whole line fits.
// The line must not be empty, as its first character is read unchecked; Parse skips empty lines
// beforehand.
bool ParseValue(std::string_view line, Node& key)
{
    RegistryValue value;
    size_t pos = 0;
    // The unnamed value is spelled @ only; a quoted empty name is refused.
    if (line[0] == '@')
        pos = 1;
    else if (!ReadQuoted(line, pos, value.name) || value.name.empty())
        return false;
    if (pos >= line.size() || line[pos++] != '=')
        return false;
    // Searched from behind the equals sign, so a colon in the name does no harm, and the first one
    // found ends the type, so the text may contain more.
    size_t colon = line.find(':', pos);
    if (colon == std::string_view::npos)
        return false;
    std::string_view type = line.substr(pos, colon - pos);
    pos = colon + 1;
    uint64_t number = 0;
    if (type == "sz" || type == "expand_sz") {
        std::u16string text;
        if (!ReadQuoted(line, pos, text))
            return false;
        value.type = type == "sz" ? 1 : 2;
        value.data = DataOfText(text);
    } else if (type == "dword" || type == "qword") {
        int bytes = type == "dword" ? 4 : 8;
        if (!ReadHex(line, pos, bytes * 2, number))
            return false;
        value.type = bytes == 4 ? 4 : 11;
        // Lowest byte first, the reverse of LittleEndian: dword:00000102 gives the bytes 02 01 00
        // 00.
        for (int i = 0; i < bytes; ++i)
            value.data += char((number >> (8 * i)) & 0xFF);
    } else if (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')') {
        size_t typePos = 4;
        std::string_view digits = type.substr(4, type.size() - 5);
        // At most 8 digits, so that the number fits the 32-bit type. For "hex(b)" the length is 6,
        // leaving the single digit b, which is type 11.
        if (digits.empty() || digits.size() > 8 || !ReadHex(type, typePos, int(digits.size()), number))
            return false;
        value.type = DWORD(number);
        // No bytes at all is valid and gives empty data: hex(3): is an empty binary value.
        while (pos < line.size()) {
            uint64_t byte = 0;
            if (!ReadHex(line, pos, 2, byte))
                return false;
            value.data += char(byte);
            if (pos < line.size() && line[pos++] != ',')
                return false;
        }
    } else {
        return false;
    }
    // Text left over after the value, or a name the key already has in any case, makes the line
    // invalid, and with it the file.
    if (pos != line.size() || FindValue(key, value.name))
        return false;
    key.values.push_back(std::move(value));
    return true;
}

// Rebuilds the tree line by line; a section line selects the key that the following value lines
// belong to. One bad line fails the whole file, and root may then be half filled, so callers
// should drop it.
bool Parse(std::string_view text, Node& root)
{
    root = Node();
    Node* current = nullptr;
    bool first = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends are accepted too.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t pos = 1;
            std::u16string path;
            if (!ReadQuoted(line, pos, path) || pos + 1 != line.size() || line[pos] != ']')
                return false;
            // Missing parents are created on the way, so sections may stand in any order, and a
            // repeated section adds to the same key.
            current = MakeKey(root, SplitKeyPath(path));
        } else if (!current || !ParseValue(line, *current)) {
            // Also refuses a value that comes before the first section.
            return false;
        }
    }
    // Still set when there was no line at all: an empty file is an error, while Refresh takes a
    // missing file as an empty hive.
    return !first;
}

// --- file access -------------------------------------------------------------------------------

LONG LastSystemError() { return LONG(Win32ErrorFromErrno(errno)); }

// Every store of this process, so that the end of a hold writes each of them.
std::mutex g_liveStoresMutex;
// Holds plain pointers that each store adds and removes itself. FlushHeldWrites takes this mutex
// first and a store's own mutex second; code that needs both must keep that order.
std::set<RegistryStore*> g_liveStores;

// A bare file name gives ".", "/x" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Exclusive lock between writers, held until the object goes out of scope. It is taken on a
// separate file because Save replaces the hive by rename: a lock on the hive would stay with the
// old file, and the next writer would lock the new one. Acquire is meant to be called once per
// object.
class HiveLock {
public:
    LONG Acquire(const std::string& path, unsigned mode)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (m_fd < 0)
            return LastSystemError();
        // Waits until the other holder is done; a signal during the wait only starts it again.
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return LastSystemError();
        return ERROR_SUCCESS;
    }
    ~HiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // also releases the lock
    }

private:
    int m_fd = -1;
};

LONG WriteAll(int fd, const std::string& bytes)
{
    size_t limit = bytes.size();
    long fault = g_writeFault.load();
    // With a limit of 10 and 50 bytes to write, 10 reach the file and ERROR_WRITE_FAULT follows. A
    // limit of 50 or more changes nothing.
    if (fault >= 0 && size_t(fault) < limit)
        limit = size_t(fault);
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastSystemError();
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += size_t(n);
    }
    return limit < bytes.size() ? LONG(ERROR_WRITE_FAULT) : LONG(ERROR_SUCCESS);
}

} // namespace

// Only registers the store; the file is first read by the first call that needs the tree.
RegistryStore::RegistryStore(std::string filePath, unsigned fileMode, unsigned folderMode)
    : m_filePath(std::move(filePath)), m_fileMode(fileMode), m_folderMode(folderMode), m_root(std::make_unique<Node>())
{
    std::lock_guard<std::mutex> guard(g_liveStoresMutex);
    g_liveStores.insert(this);
}

RegistryStore::~RegistryStore()
{
    {
        std::lock_guard<std::mutex> guard(g_liveStoresMutex);
        // Taken off the list before the last flush, so that FlushHeldWrites cannot reach a store
        // that is being destroyed.
        g_liveStores.erase(this);
    }
    FlushHeld();
}

// Tells one state of the file from another. Save puts a new file in place, so a save normally
// shows in the inode number and time even when the size stays the same.
RegistryStore::FileIdentity RegistryStore::IdentityOf(const struct stat& st)
{
    return FileIdentity{true, uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                        int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

// Calls nest, and each needs its own FlushHeldWrites.
void RegistryStore::HoldWrites() { ++g_holdWrites; }

LONG RegistryStore::FlushHeldWrites()
{
    // Only the call that ends the outermost hold writes: after two HoldWrites the first call here
    // brings the count to 1 and returns, the second to 0 and flushes.
    if (--g_holdWrites > 0)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(g_liveStoresMutex);
    LONG first = ERROR_SUCCESS;
    // A failing store does not stop the others; the first error is the one reported.
    for (RegistryStore* store : g_liveStores)
        if (LONG error = store->FlushHeld(); error && !first)
            first = error;
    return first;
}

// Applies to every store until it is set again; a negative number switches it off.
void RegistryStore::SetWriteFaultForTesting(long afterBytes) { g_writeFault = afterBytes; }

// Brings the tree in line with the file; the caller must hold m_mutex. A reload replaces the tree,
// so node pointers from before the call are no longer valid.
LONG RegistryStore::Refresh()
{
    // The tree in memory serves every read while the file is the one it was read from: a stat, not an
    // open and a parse, per call.
    if (m_loaded) {
        struct stat st {};
        if (::stat(m_filePath.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode) && IdentityOf(st) == m_identity)
                return ERROR_SUCCESS;
        } else if (errno == ENOENT && !m_identity.exists) {
            return ERROR_SUCCESS;
        }
    }
    int fd = ::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return LastSystemError();
        // A tree already known to have no file behind it is kept, as it may carry held changes.
        // Otherwise the file has gone since the last load, and the hive starts empty with the held
        // steps applied.
        if (!m_loaded || m_identity.exists) {
            m_root = std::make_unique<Node>();
            m_identity = FileIdentity();
            m_loaded = true;
            ReplayHeldWrites();
        }
        return ERROR_SUCCESS;
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so that the identity belongs to the very
    // file whose content is read, even if another writer renames a new one into place meanwhile.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // The error is fetched before close, which may change errno.
        LONG error = S_ISDIR(st.st_mode) ? LONG(ERROR_ACCESS_DENIED) : LastSystemError();
        ::close(fd);
        return error;
    }
    const FileIdentity identity = IdentityOf(st);
    if (m_loaded && identity == m_identity) {
        ::close(fd);
        return ERROR_SUCCESS;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            LONG error = LastSystemError();
            ::close(fd);
            return error;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    // Parsed into a tree of its own, so that a broken file never leaves a half-read tree in
    // m_root.
    auto root = std::make_unique<Node>();
    if (!Parse(text, *root)) {
        // Makes the next call read the file again, so a repaired hive works without a restart.
        m_loaded = false;
        return ERROR_BADDB;
    }
    m_root = std::move(root);
    m_identity = identity;
    m_loaded = true;
    ReplayHeldWrites();
    return ERROR_SUCCESS;
}

// Another writer replaced the file while changes were held: they go onto its new content again.
void RegistryStore::ReplayHeldWrites()
{
    // In the order they were made, since a later step may need a key that an earlier one created.
    // Results are ignored: a step whose key has vanished simply changes nothing.
    for (const WriteStep& step : m_held) {
        bool changed = false;
        step(*m_root, changed);
    }
}

// Writes the whole tree to a temporary file beside the hive and renames it over the old one, so a
// reader sees either the old or the new content in full. The caller holds m_mutex and the hive's
// lock.
LONG RegistryStore::Save()
{
    std::string text = Serialize(*m_root);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", long(::getpid()), g_tempCounter.fetch_add(1));
    std::string temp = m_filePath + suffix;
    // O_EXCL refuses a name that already exists, so a file left by someone else is never
    // overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_fileMode);
    if (fd < 0)
        return LastSystemError();
    LONG error = WriteAll(fd, text);
    // The content must be on disk before the rename; otherwise a crash could leave the hive's name
    // on an incomplete file.
    if (!error && ::fsync(fd) != 0)
        error = LastSystemError();
    if (::close(fd) != 0 && !error)
        error = LastSystemError();
    if (!error && ::rename(temp.c_str(), m_filePath.c_str()) != 0)
        error = LastSystemError();
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself must reach the disk too.
    int folder = ::open(FolderOf(m_filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    struct stat st {};
    // Taking over the new file's identity spares the next Refresh from parsing what was just
    // written. If it cannot be had, the next call loads the file again.
    if (::stat(m_filePath.c_str(), &st) == 0)
        m_identity = IdentityOf(st);
    else
        m_loaded = false;
    return ERROR_SUCCESS;
}

// Runs f on the current tree while the mutex is held. Results must be copied out inside f, because
// a later call may replace or change the nodes.
template <typename F>
LONG RegistryStore::Read(F&& f)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (LONG error = Refresh())
        return error;
    return f(*m_root);
}

// step(root, changed) edits the tree and sets changed when there is something to write. A step that
// changes nothing (a value set to what it is) costs no lock and no write. A change joins the held steps;
// while writes are held it stays in memory until FlushHeldWrites, else it is written at once.
LONG RegistryStore::Write(const WriteStep& step)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (LONG error = Refresh())
        return error;
    bool changed = false;
    // Applied to the tree at once, so later reads of this store see the change even while writes
    // are held.
    const LONG result = step(*m_root, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    // Kept even when it is written right away: WriteHeld may reload the file and then needs the
    // step again.
    m_held.push_back(step);
    // Success here means changed in memory; an error in writing then shows up in FlushHeldWrites.
    if (g_holdWrites.load() > 0)
        return ERROR_SUCCESS;
    return WriteHeld();
}

// Under the hive's lock: the file read again when another writer changed it meanwhile (the held steps
// applied again over it), and written once.
LONG RegistryStore::WriteHeld()
{
    // Comes first because the lock file lies in the same folder.
    LONG error = LONG(CreateFolderChain(FolderOf(m_filePath), m_folderMode));
    HiveLock lock;
    if (!error)
        error = lock.Acquire(m_filePath + ".lock", m_fileMode);
    if (!error)
        error = Refresh();
    if (!error)
        error = Save();
    // Cleared after a failure too, so a change whose error was reported is not written by a later
    // call.
    m_held.clear();
    if (error)
        m_loaded = false; // the tree holds changes the file does not: read the file again next time
    return error;
}

LONG RegistryStore::FlushHeld()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_held.empty())
        return ERROR_SUCCESS;
    return WriteHeld();
}

// Tells only whether the path exists. No node is handed out, since a reload would leave it
// dangling; each call finds its key by path again.
LONG RegistryStore::OpenKey(const KeyPath& key)
{
    return Read([&](Node& root) { return FindKey(root, key) ? LONG(ERROR_SUCCESS) : LONG(ERROR_FILE_NOT_FOUND); });
}

LONG RegistryStore::CreateKey(const KeyPath& key, bool* created)
{
    if (created)
        *created = false;
    // An existing key is only opened, so that a hive the process may read but not write (the
    // machine's, for a user) still opens for "create".
    if (OpenKey(key) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // Shared with the step, because a held step is kept after this call has returned and may run
    // again. Once a run has created the key the flag stays true, even if a replay finds the key
    // there.
    auto made = std::make_shared<bool>(false);
    LONG result = Write([key, made](Node& root, bool& changed) {
        bool madeNow = false;
        MakeKey(root, key, &madeNow);
        *made = *made || madeNow;
        changed = madeNow;
        return LONG(ERROR_SUCCESS);
    });
    if (created)
        *created = *made && result == ERROR_SUCCESS;
    return result;
}

LONG RegistryStore::GetValue(const KeyPath& key, std::u16string_view name, RegistryValue& value)
{
    // The missing key is told apart from the missing value: ERROR_KEY_DELETED for the first,
    // ERROR_FILE_NOT_FOUND for the second.
    return Read([&](Node& root) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        RegistryValue* found = FindValue(*node, name);
        if (!found)
            return LONG(ERROR_FILE_NOT_FOUND);
        value = *found;
        return LONG(ERROR_SUCCESS);
    });
}

LONG RegistryStore::SetValue(const KeyPath& key, std::u16string_view name, DWORD type, std::string data)
{
    // Everything is captured by value, the name as a string of its own: the step can outlive the
    // caller's buffers while writes are held.
    return Write([key, name = std::u16string(name), type, data = std::move(data)](Node& root, bool& changed) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        RegistryValue* found = FindValue(*node, name);
        // Leaves changed false, so setting a value to what it already is writes no file.
        if (found && found->type == type && found->data == data)
            return LONG(ERROR_SUCCESS);
        if (found) {
            // An existing value keeps its place in the order and the spelling of its name.
            found->type = type;
            found->data = data;
        } else {
            node->values.push_back(RegistryValue{name, type, data});
        }
        changed = true;
        return LONG(ERROR_SUCCESS);
    });
}

LONG RegistryStore::DeleteValue(const KeyPath& key, std::u16string_view name)
{
    return Write([key, name = std::u16string(name)](Node& root, bool& changed) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
            if (SameName(it->name, name)) {
                // The iterator is invalid after erase, so the step returns at once. Later values
                // move up by one index.
                node->values.erase(it);
                changed = true;
                return LONG(ERROR_SUCCESS);
            }
        }
        return LONG(ERROR_FILE_NOT_FOUND);
    });
}

LONG RegistryStore::DeleteKey(const KeyPath& key, bool withSubKeys)
{
    // Also a precondition for the step, which takes the last part off the path and would fail on
    // an empty one.
    if (key.empty())
        return ERROR_ACCESS_DENIED; // the hive itself cannot be deleted
    return Write([key, withSubKeys](Node& root, bool& changed) {
        // For A\B\C this is A\B: the child has to be erased from its parent's map.
        KeyPath parentPath(key.begin(), key.end() - 1);
        Node* parent = FindKey(root, parentPath);
        Node* node = parent ? FindChild(*parent, key.back()) : nullptr;
        if (!node)
            return LONG(ERROR_FILE_NOT_FOUND);
        if (!withSubKeys && !node->children.empty())
            return LONG(ERROR_ACCESS_DENIED);
        parent->children.erase(Fold(key.back()));
        changed = true;
        return LONG(ERROR_SUCCESS);
    });
}

// Empties the key but leaves the key itself in place. On a key that is already empty nothing is
// marked as changed and no file is written.
LONG RegistryStore::ClearKey(const KeyPath& key)
{
    return Write([key](Node& root, bool& changed) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        changed = !node->values.empty() || !node->children.empty();
        node->values.clear();
        node->children.clear();
        return LONG(ERROR_SUCCESS);
    });
}

LONG RegistryStore::EnumKey(const KeyPath& key, DWORD index, std::u16string& name)
{
    return Read([&](Node& root) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        if (index >= node->children.size())
            return LONG(ERROR_NO_MORE_ITEMS);
        // The order is that of the folded names, not of creation. The check above is needed
        // because stepping past the map's end is undefined.
        name = std::next(node->children.begin(), long(index))->second->name;
        return LONG(ERROR_SUCCESS);
    });
}

LONG RegistryStore::EnumValue(const KeyPath& key, DWORD index, RegistryValue& value)
{
    return Read([&](Node& root) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        if (index >= node->values.size())
            return LONG(ERROR_NO_MORE_ITEMS);
        value = node->values[index];
        return LONG(ERROR_SUCCESS);
    });
}

LONG RegistryStore::QueryInfo(const KeyPath& key, RegistryKeyInfo& info)
{
    return Read([&](Node& root) {
        Node* node = FindKey(root, key);
        if (!node)
            return LONG(ERROR_KEY_DELETED);
        // Cleared only once the key is found; on an error the caller's structure stays as it was.
        info = RegistryKeyInfo();
        info.subKeys = DWORD(node->children.size());
        for (const auto& [folded, child] : node->children)
            info.maxSubKeyLength = std::max(info.maxSubKeyLength, DWORD(child->name.size()));
        info.values = DWORD(node->values.size());
        for (const auto& value : node->values) {
            // Counted in UTF-16 units without terminator, while the data length below is in bytes.
            info.maxValueNameLength = std::max(info.maxValueNameLength, DWORD(value.name.size()));
            info.maxValueLength = std::max(info.maxValueLength, DWORD(value.data.size()));
        }
        return LONG(ERROR_SUCCESS);
    });
}

// Empty parts are dropped, so "A\\B\" with doubled or trailing backslashes still gives A and B,
// and an empty path gives no parts, which stands for the root.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Hands out one store per path text, so all users in the process share its tree, mutex and held
// steps. The modes count only in the call that creates the store; later ones are ignored. The map
// keeps each store until the program ends.
std::shared_ptr<RegistryStore> GetRegistryStore(const std::string& filePath, unsigned fileMode, unsigned folderMode)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<RegistryStore>> stores;
    std::lock_guard<std::mutex> guard(mutex);
    auto& store = stores[filePath];
    if (!store)
        store = std::make_shared<RegistryStore>(filePath, fileMode, folderMode);
    return store;
}

} // namespace platform
