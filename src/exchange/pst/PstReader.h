// PstReader: what the Outlook import reads from a data file (.pst), as interfaces: the file with its
// store and name-to-id map, folders with their three tables (sub-folders, messages, associated
// messages), messages with their attachments, and the property bag every one of them carries. One
// implementation reads real files through libpff (OpenPstFile); tests fill another from property
// tables. Everything got from a file stays usable while the file object lives.
//
// Reader errors are exceptions: the import walks deep trees of these calls and treats any failure of
// one item alike (the item is logged and dropped), so each caller catches at its item's edge.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pst {

// Property types of the format ([MS-OXCDATA]).
enum PropertyType : uint16_t {
    kTypeShort = 0x0002,
    kTypeLong = 0x0003,
    kTypeFloat = 0x0004,
    kTypeDouble = 0x0005,
    kTypeCurrency = 0x0006,
    kTypeAppTime = 0x0007,
    kTypeError = 0x000A,
    kTypeBoolean = 0x000B,
    kTypeLong64 = 0x0014,
    kTypeString8 = 0x001E,
    kTypeUnicode = 0x001F,
    kTypeSystemTime = 0x0040,
    kTypeGuid = 0x0048,
    kTypeBinary = 0x0102,
    kTypeMultiLong = 0x1003,
    kTypeMultiString8 = 0x101E,
    kTypeMultiUnicode = 0x101F,
    kTypeMultiBinary = 0x1102,
};

// A reader failure: its text and the name of its kind, both for the log.
class QRVN_PST_EXPORT CPstError : public std::runtime_error {
public:
    CPstError(const std::string& text, const char* kind) : std::runtime_error(text), m_kind(kind) {}
    const char* Kind() const { return m_kind; }

private:
    const char* m_kind;
};

// A file that could not be opened, with the system's error number (2 missing, 13 access denied).
class QRVN_PST_EXPORT CPstOpenFileError : public CPstError {
public:
    CPstOpenFileError(const std::string& text, int errorNumber) : CPstError(text, "open_file_error"), m_error(errorNumber) {}
    int ErrorNumber() const { return m_error; }

private:
    int m_error;
};

// A stream over a property's bytes.
class QRVN_PST_EXPORT IPstStream {
public:
    virtual ~IPstStream() = default;
    // Copies up to size bytes; the count copied, 0 at the end.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

// The properties of a folder, message or attachment. Reading an absent property, or one of another
// shape than asked, throws CPstError.
class QRVN_PST_EXPORT IPstPropertyBag {
public:
    virtual ~IPstPropertyBag() = default;
    virtual std::vector<uint16_t> PropertyIds() const = 0;
    virtual bool Has(uint16_t id) const = 0;
    virtual uint16_t Type(uint16_t id) const = 0;
    // A fixed-size value of 1, 2, 4 or 8 bytes, little-endian, zero-extended.
    virtual uint64_t ReadFixed(uint16_t id) const = 0;
    // The value's bytes as stored (strings without conversion).
    virtual std::vector<uint8_t> ReadBytes(uint16_t id) const = 0;
    // A single string as UTF-16: PT_UNICODE as it is, PT_STRING8 byte by byte widened; without a
    // terminating zero.
    virtual std::u16string ReadString(uint16_t id) const = 0;
    // The values of PT_MV_STRING8 as bytes, of PT_MV_UNICODE as UTF-16, of PT_MV_LONG as numbers.
    virtual std::vector<std::string> ReadMultiString8(uint16_t id) const = 0;
    virtual std::vector<std::u16string> ReadMultiUnicode(uint16_t id) const = 0;
    virtual std::vector<int32_t> ReadMultiLong(uint16_t id) const = 0;
    // The values of PT_MV_BINARY, each as its bytes.
    virtual std::vector<std::vector<uint8_t>> ReadMultiBinary(uint16_t id) const = 0;
    virtual std::unique_ptr<IPstStream> OpenStream(uint16_t id) const = 0;

    int32_t ReadLong(uint16_t id) const { return int32_t(uint32_t(ReadFixed(id))); }
    bool ReadBool(uint16_t id) const { return ReadFixed(id) != 0; }
};

// A named property: its property-set GUID and a numeric id (LID) or a name.
struct QRVN_PST_EXPORT NamedProperty {
    std::array<uint8_t, 16> guid{};
    bool isString = false;
    uint32_t id = 0;
    std::u16string name;
};

// The PS_MAPI property set, which holds every id below 0x8000.
QRVN_PST_EXPORT extern const std::array<uint8_t, 16> kPsMapi;

class QRVN_PST_EXPORT IPstNameMap {
public:
    virtual ~IPstNameMap() = default;
    // For 0x8000 and above the named property behind the id (CPstError for an unknown id); below, the
    // PS_MAPI set with the id itself.
    virtual NamedProperty Lookup(uint16_t id) const = 0;
};

class IPstMessage;

class QRVN_PST_EXPORT IPstAttachment {
public:
    virtual ~IPstAttachment() = default;
    virtual const IPstPropertyBag& Properties() const = 0;
    // The embedded message of an attachment whose PidTagAttachMethod is 5; null when it cannot be opened.
    virtual std::unique_ptr<IPstMessage> OpenEmbeddedMessage() const = 0;
};

class QRVN_PST_EXPORT IPstMessage {
public:
    virtual ~IPstMessage() = default;
    virtual uint32_t NodeId() const = 0;
    virtual const IPstPropertyBag& Properties() const = 0;
    // 0 for a message without an attachment table.
    virtual size_t AttachmentCount() const = 0;
    virtual std::unique_ptr<IPstAttachment> Attachment(size_t index) const = 0;
};

class QRVN_PST_EXPORT IPstFolder {
public:
    virtual ~IPstFolder() = default;
    virtual uint32_t NodeId() const = 0;
    virtual std::u16string Name() const = 0;
    virtual const IPstPropertyBag& Properties() const = 0;
    // The three tables, in table order.
    virtual size_t SubfolderCount() const = 0;
    virtual std::unique_ptr<IPstFolder> Subfolder(size_t index) const = 0;
    virtual size_t MessageCount() const = 0;
    virtual std::unique_ptr<IPstMessage> Message(size_t index) const = 0;
    virtual size_t AssociatedMessageCount() const = 0;
    virtual std::unique_ptr<IPstMessage> AssociatedMessage(size_t index) const = 0;
};

class QRVN_PST_EXPORT IPstFile {
public:
    virtual ~IPstFile() = default;
    // The message store's display name (may be empty) and properties.
    virtual std::u16string StoreName() const = 0;
    virtual const IPstPropertyBag& StoreProperties() const = 0;
    virtual std::unique_ptr<IPstFolder> RootFolder() const = 0;
    virtual const IPstNameMap& NameMap() const = 0;
};

// The look-up every name map does over the ids it knows.
QRVN_PST_EXPORT NamedProperty LookupNamedProperty(const std::map<uint16_t, NamedProperty>& names, uint16_t id);

// Opens a real data file read-only through libpff. CPstOpenFileError for a file that is missing (2)
// or may not be read (13), or when libpff itself is missing (126, ERROR_MOD_NOT_FOUND); CPstError with libpff's text for anything else (not a data file, damaged).
QRVN_PST_EXPORT std::unique_ptr<IPstFile> OpenPstFile(const CString& path);

} // namespace pst
