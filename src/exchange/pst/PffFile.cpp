// The libpff adapter behind OpenPstFile. libpff hands out items (folders, messages, attachments) that
// must be freed and that need their file open, so every object here holds the file's handle and its
// own item. Property bags are read whole when an object is made: the import reads most properties of
// every item it visits, and copies keep libpff's record entries out of the interface.
#include "exchange/pst/PstReader.h"
#include "exchange/pst/CStoredPropertyBag.h"

#include "core/text/StringConversions.h"

#include "exchange/pst/PffLibrary.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pst {

namespace {

constexpr uint16_t kDisplayName = 0x3001;
// The bit that marks a multi-valued type: kTypeMultiLong (0x1003) is kTypeLong (0x0003) with it
// set.
constexpr uint16_t kMultiValueFlag = 0x1000;

// Throws a libpff error with its text (and frees it).
[[noreturn]] void ThrowPff(libpff_error_t* error, const char* what)
{
    std::string text = what;
    if (error != nullptr) {
        char buffer[512] = {};
        // The message is copied out before the error is freed. Without an error object the
        // exception carries only the caller's words, such as "entries".
        libpff_error_sprint(error, buffer, sizeof buffer);
        libpff_error_free(&error);
        text += ": ";
        text += buffer;
    }
    throw CPstError(text, "pff_error");
}

// Runs a libpff call that takes a trailing error pointer; throws when it fails.
template <typename Call>
void Check(const char* what, Call call)
{
    libpff_error_t* error = nullptr;
    // Only 1 counts as success. A call that answers 0 for "not there" throws as well, so optional
    // data is asked for without Check.
    if (call(&error) != 1)
        ThrowPff(error, what);
}

// Shared by the file object and every ItemHandle made from it, so the file closes only when the
// last of them is gone. The names map grows as property bags load: an id can be looked up once an
// item that carries it has been read.
struct FileHandle {
    libpff_file_t* file = nullptr;
    std::map<uint16_t, NamedProperty> names;   // named properties met so far, by id
    ~FileHandle()
    {
        // Null when initialization failed, or when OpenPstFile has already freed a file that would
        // not open; there is then nothing to close.
        if (file != nullptr) {
            libpff_file_close(file, nullptr);
            libpff_file_free(&file, nullptr);
        }
    }
};

// Sole owner of one libpff item, together with a share in the file the item needs.
class ItemHandle {
public:
    ItemHandle(std::shared_ptr<FileHandle> file, libpff_item_t* item) : m_file(std::move(file)), m_item(item) {}
    // The body runs before the members are destroyed, so the item is freed while m_file still
    // keeps the file open.
    ~ItemHandle()
    {
        if (m_item != nullptr)
            libpff_item_free(&m_item, nullptr);
    }
    // A copy would free the same item twice.
    ItemHandle(const ItemHandle&) = delete;
    ItemHandle& operator=(const ItemHandle&) = delete;
    libpff_item_t* Get() const { return m_item; }
    const std::shared_ptr<FileHandle>& File() const { return m_file; }

private:
    std::shared_ptr<FileHandle> m_file;   // declared first: the item goes before the file
    libpff_item_t* m_item;
};

// An item's properties, copied out of its first record set.
class CPffPropertyBag : public CStoredPropertyBag {
public:
    // The item and the file are needed only during this call; the class stores no pointer to
    // either.
    CPffPropertyBag(libpff_item_t* item, FileHandle& file) { Load(item, file); }

private:
    void Load(libpff_item_t* item, FileHandle& file)
    {
        int sets = 0;
        Check("record sets", [&](libpff_error_t** e) { return libpff_item_get_number_of_record_sets(item, &sets, e); });
        // An item without record sets gets an empty bag, not an error.
        if (sets < 1)
            return;
        libpff_record_set_t* set = nullptr;
        Check("record set", [&](libpff_error_t** e) { return libpff_item_get_record_set_by_index(item, 0, &set, e); });
        // The set is a raw pointer and LoadEntry can throw at any entry, so it is freed on the way
        // out here and again on the normal path below.
        try {
            int entries = 0;
            Check("entries", [&](libpff_error_t** e) { return libpff_record_set_get_number_of_entries(set, &entries, e); });
            for (int i = 0; i < entries; ++i)
                LoadEntry(set, i, file);
        } catch (...) {
            libpff_record_set_free(&set, nullptr);
            throw;
        }
        libpff_record_set_free(&set, nullptr);
    }

    void LoadEntry(libpff_record_set_t* set, int index, FileHandle& file)
    {
        libpff_record_entry_t* entry = nullptr;
        Check("entry", [&](libpff_error_t** e) { return libpff_record_set_get_entry_by_index(set, index, &entry, e); });
        // Frees the entry on every way out of this method, including a throw from Check or from
        // the name registration.
        struct Free {
            libpff_record_entry_t*& entry;
            ~Free() { libpff_record_entry_free(&entry, nullptr); }
        } freeEntry{entry};
        uint32_t id = 0, type = 0;
        Check("entry type", [&](libpff_error_t** e) { return libpff_record_entry_get_entry_type(entry, &id, e); });
        Check("value type", [&](libpff_error_t** e) { return libpff_record_entry_get_value_type(entry, &type, e); });
        // Has to be tested before the flag: 0x1102 & 0x1000 is also non-zero, and LoadMultiValue
        // would then find a count of 0 and lose the values.
        if (type == kTypeMultiBinary)
            SetMulti(uint16_t(id), uint16_t(type), SplitMultiBinary(LoadData(entry)));
        else if (type & kMultiValueFlag)
            SetMulti(uint16_t(id), uint16_t(type), LoadMultiValue(entry));
        else
            Set(uint16_t(id), uint16_t(type), LoadData(entry));
        // Lower ids need no registration, because LookupNamedProperty answers them without the
        // map.
        if (id >= 0x8000)
            RegisterName(entry, uint16_t(id), file);
    }

    static std::vector<uint8_t> LoadData(libpff_record_entry_t* entry)
    {
        size_t size = 0;
        libpff_error_t* error = nullptr;
        std::vector<uint8_t> bytes;
        if (libpff_record_entry_get_data_size(entry, &size, &error) != 1) {
            libpff_error_free(&error);   // a value without data reads as empty
            return bytes;
        }
        bytes.resize(size);
        // An empty value is valid. The call is skipped for it, since data() of an empty vector may
        // be null.
        if (size > 0)
            Check("data", [&](libpff_error_t** e) { return libpff_record_entry_get_data(entry, bytes.data(), size, e); });
        return bytes;
    }

    // libpff hands out no values of a PT_MV_BINARY property (its count is 0): they are read from the
    // stored bytes ([MS-PST] 2.3.3.4.2: the count, each value's offset, then the values in order). Bytes
    // that do not hold that shape give no values.
    static std::vector<std::vector<uint8_t>> SplitMultiBinary(const std::vector<uint8_t>& bytes)
    {
        // Little-endian and without a bounds check: the size tests below must have shown that four
        // bytes exist at the position.
        const auto readLong = [&](size_t at) {
            return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24;
        };
        std::vector<std::vector<uint8_t>> values;
        if (bytes.size() < 4)
            return values;
        const uint32_t count = readLong(0);
        // Dividing the room that is left avoids the overflow that count * 4 could have in 32 bits,
        // and the test above keeps the subtraction from wrapping. With 20 bytes, a count of at
        // most 4 passes.
        if (count > (bytes.size() - 4) / 4)
            return values;
        std::vector<size_t> offsets;
        for (uint32_t i = 0; i < count; ++i)
            offsets.push_back(readLong(4 + 4 * size_t(i)));
        // The end of the data closes the last value. With 20 bytes, a count of 2 and offsets 12
        // and 15, the values are bytes 12 to 14 and 15 to 19.
        offsets.push_back(bytes.size());
        // Offsets must lie behind the offset table and must not decrease. As the last entry is the
        // data's size, this also keeps each of them inside the data. Equal neighbours give an
        // empty value; one bad offset discards the whole list.
        for (uint32_t i = 0; i < count; ++i)
            if (offsets[i] < 4 + 4 * size_t(count) || offsets[i] > offsets[i + 1])
                return {};
        for (uint32_t i = 0; i < count; ++i)
            values.emplace_back(bytes.begin() + std::ptrdiff_t(offsets[i]), bytes.begin() + std::ptrdiff_t(offsets[i + 1]));
        return values;
    }

    static std::vector<std::vector<uint8_t>> LoadMultiValue(libpff_record_entry_t* entry)
    {
        std::vector<std::vector<uint8_t>> values;
        libpff_multi_value_t* multi = nullptr;
        Check("multi value", [&](libpff_error_t** e) { return libpff_record_entry_get_multi_value(entry, &multi, e); });
        // Frees the multi value on every way out, also when reading one of its values throws.
        struct Free {
            libpff_multi_value_t*& multi;
            ~Free() { libpff_multi_value_free(&multi, nullptr); }
        } freeMulti{multi};
        int count = 0;
        Check("values", [&](libpff_error_t** e) { return libpff_multi_value_get_number_of_values(multi, &count, e); });
        for (int i = 0; i < count; ++i) {
            uint32_t type = 0;
            uint8_t* data = nullptr;
            size_t size = 0;
            Check("value", [&](libpff_error_t** e) { return libpff_multi_value_get_value(multi, i, &type, &data, &size, e); });
            // The pointer leads into memory of the multi value, so the bytes are copied before
            // freeMulti releases it.
            values.emplace_back(data, data + size);
        }
        return values;
    }

    static void RegisterName(libpff_record_entry_t* entry, uint16_t id, FileHandle& file)
    {
        // The first item that carries an id settles its name for the whole file; later ones skip
        // the libpff calls.
        if (file.names.count(id) != 0)
            return;
        libpff_name_to_id_map_entry_t* name = nullptr;
        libpff_error_t* error = nullptr;
        // A property without a name entry is no failure: its value stays in the bag, but Lookup
        // throws for the id unless another item registers it.
        if (libpff_record_entry_get_name_to_id_map_entry(entry, &name, &error) != 1 || name == nullptr) {
            libpff_error_free(&error);
            return;
        }
        NamedProperty named;
        uint8_t kind = 0;
        // Returning before the map is touched leaves the id open, so a later item with the same
        // property can still register it.
        if (libpff_name_to_id_map_entry_get_type(name, &kind, nullptr) != 1 ||
            libpff_name_to_id_map_entry_get_guid(name, named.guid.data(), named.guid.size(), nullptr) != 1)
            return;
        named.isString = kind == LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_STRING;
        if (named.isString) {
            size_t size = 0;
            // The size counts the closing zero: a name of five letters gives 6, and 5 units are
            // kept. Requiring more than 0 also makes units.end() - 1 valid.
            if (libpff_name_to_id_map_entry_get_utf16_string_size(name, &size, nullptr) == 1 && size > 0) {
                std::vector<uint16_t> units(size);
                if (libpff_name_to_id_map_entry_get_utf16_string(name, units.data(), size, nullptr) == 1)
                    named.name.assign(units.begin(), units.end() - 1);   // without the terminator
            }
        } else if (libpff_name_to_id_map_entry_get_number(name, &named.id, nullptr) != 1) {
            return;
        }
        file.names[id] = std::move(named);
    }
};

// Gives a raw item its owner before any object is built on it, so a message or folder whose
// properties fail to load still frees its item.
std::unique_ptr<ItemHandle> TakeItem(const std::shared_ptr<FileHandle>& file, libpff_item_t* item)
{
    return std::make_unique<ItemHandle>(file, item);
}

class CPffMessage : public IPstMessage {
public:
    explicit CPffMessage(std::unique_ptr<ItemHandle> item)
        : m_item(std::move(item)), m_properties(m_item->Get(), *m_item->File())
    {
    }
    uint32_t NodeId() const override
    {
        uint32_t id = 0;
        Check("identifier", [&](libpff_error_t** e) { return libpff_item_get_identifier(m_item->Get(), &id, e); });
        return id;
    }
    const IPstPropertyBag& Properties() const override { return m_properties; }
    size_t AttachmentCount() const override
    {
        int count = 0;
        libpff_error_t* error = nullptr;
        if (libpff_message_get_number_of_attachments(m_item->Get(), &count, &error) != 1) {
            libpff_error_free(&error);   // no attachment table
            return 0;
        }
        return size_t(count);
    }
    std::unique_ptr<IPstAttachment> Attachment(size_t index) const override;

private:
    // Has to stay above m_properties: members are built in this order, and the bag loads itself
    // through m_item.
    std::unique_ptr<ItemHandle> m_item;
    CPffPropertyBag m_properties;
};

class CPffAttachment : public IPstAttachment {
public:
    explicit CPffAttachment(std::unique_ptr<ItemHandle> item)
        : m_item(std::move(item)), m_properties(m_item->Get(), *m_item->File())
    {
    }
    const IPstPropertyBag& Properties() const override { return m_properties; }
    std::unique_ptr<IPstMessage> OpenEmbeddedMessage() const override
    {
        int type = 0;
        libpff_item_t* embedded = nullptr;
        // The conditions run in order, so the item is requested only from an attachment that holds
        // one. Other kinds of attachment and failed calls alike give null.
        if (libpff_attachment_get_type(m_item->Get(), &type, nullptr) != 1 || type != LIBPFF_ATTACHMENT_TYPE_ITEM ||
            libpff_attachment_get_item(m_item->Get(), &embedded, nullptr) != 1 || embedded == nullptr)
            return nullptr;
        // Loading the embedded message's properties can throw. A reader error becomes null here,
        // so the outer message survives an unreadable inner one; other exceptions, such as running
        // out of memory, pass through.
        try {
            return std::make_unique<CPffMessage>(TakeItem(m_item->File(), embedded));
        } catch (const CPstError&) {
            return nullptr;
        }
    }

private:
    std::unique_ptr<ItemHandle> m_item;
    CPffPropertyBag m_properties;
};

// Defined down here because it needs the complete CPffAttachment, which itself creates CPffMessage
// objects.
std::unique_ptr<IPstAttachment> CPffMessage::Attachment(size_t index) const
{
    libpff_item_t* attachment = nullptr;
    Check("attachment", [&](libpff_error_t** e) {
        return libpff_message_get_attachment(m_item->Get(), int(index), &attachment, e);
    });
    return std::make_unique<CPffAttachment>(TakeItem(m_item->File(), attachment));
}

// Reads its three tables through two helpers, Count and Child, each given the libpff call for the
// table in question. Children are not cached: asking twice for an index opens the item and loads
// its properties twice.
class CPffFolder : public IPstFolder {
public:
    explicit CPffFolder(std::unique_ptr<ItemHandle> item)
        : m_item(std::move(item)), m_properties(m_item->Get(), *m_item->File())
    {
    }
    uint32_t NodeId() const override
    {
        uint32_t id = 0;
        Check("identifier", [&](libpff_error_t** e) { return libpff_item_get_identifier(m_item->Get(), &id, e); });
        return id;
    }
    std::u16string Name() const override
    {
        return m_properties.Has(kDisplayName) ? m_properties.ReadString(kDisplayName) : std::u16string();
    }
    const IPstPropertyBag& Properties() const override { return m_properties; }
    size_t SubfolderCount() const override
    {
        return Count(PffLibrary().libpff_folder_get_number_of_sub_folders);
    }
    std::unique_ptr<IPstFolder> Subfolder(size_t index) const override
    {
        return std::make_unique<CPffFolder>(Child(PffLibrary().libpff_folder_get_sub_folder, index));
    }
    size_t MessageCount() const override { return Count(PffLibrary().libpff_folder_get_number_of_sub_messages); }
    std::unique_ptr<IPstMessage> Message(size_t index) const override
    {
        return std::make_unique<CPffMessage>(Child(PffLibrary().libpff_folder_get_sub_message, index));
    }
    size_t AssociatedMessageCount() const override
    {
        return Count(PffLibrary().libpff_folder_get_number_of_sub_associated_contents);
    }
    std::unique_ptr<IPstMessage> AssociatedMessage(size_t index) const override
    {
        return std::make_unique<CPffMessage>(Child(PffLibrary().libpff_folder_get_sub_associated_content, index));
    }

private:
    // The calls are the binding's entries (PffLibrary()): libpff is opened at run time.
    using CountCall = int (*)(libpff_item_t*, int*, libpff_error_t**);
    using ChildCall = int (*)(libpff_item_t*, int, libpff_item_t**, libpff_error_t**);

    // A missing table counts as empty, so a loop up to the count never asks for a child there.
    size_t Count(CountCall call) const
    {
        int count = 0;
        libpff_error_t* error = nullptr;
        if (call(m_item->Get(), &count, &error) != 1) {
            libpff_error_free(&error);   // a folder without that table
            return 0;
        }
        return size_t(count);
    }
    // Unlike Count, a failure throws, as the caller asked for one particular child. The child
    // shares this folder's file handle and can therefore outlive the folder object.
    std::unique_ptr<ItemHandle> Child(ChildCall call, size_t index) const
    {
        libpff_item_t* child = nullptr;
        Check("child", [&](libpff_error_t** e) { return call(m_item->Get(), int(index), &child, e); });
        return TakeItem(m_item->File(), child);
    }

    std::unique_ptr<ItemHandle> m_item;
    CPffPropertyBag m_properties;
};

// Holds a plain reference, which is valid because CPffFile owns both this map and a share in the
// handle. Names registered by items read later are found too, since the handle's map is consulted
// at each call.
class CPffNameMap : public IPstNameMap {
public:
    explicit CPffNameMap(const FileHandle& file) : m_file(file) {}
    NamedProperty Lookup(uint16_t id) const override { return LookupNamedProperty(m_file.names, id); }

private:
    const FileHandle& m_file;
};

class CPffFile : public IPstFile {
public:
    // m_names is bound to the member m_file, which is initialized before it; the parameter has
    // been moved from by then. The store is loaded at once, so a file whose message store cannot
    // be read fails on opening.
    explicit CPffFile(std::shared_ptr<FileHandle> file) : m_file(std::move(file)), m_names(*m_file)
    {
        libpff_item_t* store = nullptr;
        Check("message store", [&](libpff_error_t** e) { return libpff_file_get_message_store(m_file->file, &store, e); });
        m_store = TakeItem(m_file, store);
        m_storeProperties = std::make_unique<CPffPropertyBag>(m_store->Get(), *m_file);
    }
    std::u16string StoreName() const override
    {
        return m_storeProperties->Has(kDisplayName) ? m_storeProperties->ReadString(kDisplayName) : std::u16string();
    }
    const IPstPropertyBag& StoreProperties() const override { return *m_storeProperties; }
    std::unique_ptr<IPstFolder> RootFolder() const override
    {
        libpff_item_t* root = nullptr;
        Check("root folder", [&](libpff_error_t** e) { return libpff_file_get_root_folder(m_file->file, &root, e); });
        return std::make_unique<CPffFolder>(TakeItem(m_file, root));
    }
    const IPstNameMap& NameMap() const override { return m_names; }

private:
    // Declared first, so that it exists before m_names refers to it and is released after the
    // store item.
    std::shared_ptr<FileHandle> m_file;
    CPffNameMap m_names;
    std::unique_ptr<ItemHandle> m_store;
    std::unique_ptr<CPffPropertyBag> m_storeProperties;
};

} // namespace

std::unique_ptr<IPstFile> OpenPstFile(const CString& path)
{
    const std::string narrow = WideToUtf8Std(path);
    // libpff reports every failure alike; the import tells a missing or forbidden file apart.
    if (::access(narrow.c_str(), R_OK) != 0) {
        // Saved at once, because building the message below could change errno.
        const int error = errno;
        // Other errors fall through to libpff, whose own text then describes the failure.
        if (error == ENOENT || error == EACCES)
            throw CPstOpenFileError(narrow + ": " + std::strerror(error), error == ENOENT ? 2 : 13);
    }
    // Has to precede the first libpff call, as the library is opened only at run time.
    if (HRESULT hr = LoadPff(); FAILED(hr))
        throw CPstOpenFileError("the Outlook data file library (libpff.so.1) is not installed", int(ERROR_MOD_NOT_FOUND));
    // Owned from the start, so a throw from any step below releases whatever has been set up.
    auto file = std::make_shared<FileHandle>();
    Check("initialize", [&](libpff_error_t** e) { return libpff_file_initialize(&file->file, e); });
    libpff_error_t* error = nullptr;
    // Called without Check because the file must be freed before the throw. Freeing clears the
    // pointer, which keeps ~FileHandle from closing a file that never opened.
    if (libpff_file_open(file->file, narrow.c_str(), LIBPFF_OPEN_READ, &error) != 1) {
        libpff_file_free(&file->file, nullptr);
        ThrowPff(error, "open");
    }
    return std::make_unique<CPffFile>(std::move(file));
}

} // namespace pst
