// ModuleVersionRecord: the version information of our own programs and libraries, compiled into the
// file in place of the original platform's version resources. Each program or loadable library
// defines exactly one record in one of its own source files (never in a static library it shares):
//
//   QRVN_DEFINE_MODULE_VERSION({4, 1, 0, 0}, {4, 1, 0, 0}, "release", "Velmoor Software",
//                              "Quorvane synchronization", "Quorvane");
//
// The record lies in the file's read-only data, starting with a 16-byte marker and carrying its size
// and a checksum, so it is read from the file itself, loaded or not (ReadModuleVersionRecord).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>

namespace platform {

struct QRVN_PLATFORM_EXPORT ModuleVersionNumbers {
    uint16_t major, minor, build, revision;
};

struct QRVN_PLATFORM_EXPORT ModuleVersionRecord {
    char marker[16];
    uint32_t recordSize;
    uint32_t checksum;              // RecordChecksum of the fields below
    uint16_t fileVersion[4];        // major, minor, build, revision
    uint16_t productVersion[4];
    char specialBuild[32];          // texts: UTF-8, NUL-terminated ("beta" marks a beta build)
    char companyName[64];
    char fileDescription[128];
    char productName[64];
};

// The marker is kept in two halves so that code that looks for it holds no copy of it.
inline constexpr char kVersionMarkerHead[] = "QRVN-VER";
inline constexpr char kVersionMarkerTail[] = "SION-RC1";

// FNV-1a over the version numbers (little-endian) and the four text fields.
constexpr uint32_t RecordChecksum(const ModuleVersionRecord& r)
{
    uint32_t hash = 2166136261u;
    auto add = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
    for (uint16_t n : r.fileVersion) { add(uint8_t(n & 0xFF)); add(uint8_t(n >> 8)); }
    for (uint16_t n : r.productVersion) { add(uint8_t(n & 0xFF)); add(uint8_t(n >> 8)); }
    for (char c : r.specialBuild) add(uint8_t(c));
    for (char c : r.companyName) add(uint8_t(c));
    for (char c : r.fileDescription) add(uint8_t(c));
    for (char c : r.productName) add(uint8_t(c));
    return hash;
}

// Builds a record; texts longer than their field are cut (the field always keeps its terminator).
constexpr ModuleVersionRecord MakeModuleVersionRecord(ModuleVersionNumbers file, ModuleVersionNumbers product,
                                                      const char* specialBuild, const char* companyName,
                                                      const char* fileDescription, const char* productName)
{
    ModuleVersionRecord r{};
    for (int i = 0; i < 8; ++i) {
        r.marker[i] = kVersionMarkerHead[i];
        r.marker[8 + i] = kVersionMarkerTail[i];
    }
    r.recordSize = sizeof(ModuleVersionRecord);
    r.fileVersion[0] = file.major, r.fileVersion[1] = file.minor, r.fileVersion[2] = file.build, r.fileVersion[3] = file.revision;
    r.productVersion[0] = product.major, r.productVersion[1] = product.minor, r.productVersion[2] = product.build,
    r.productVersion[3] = product.revision;
    auto copy = [](char* field, size_t size, const char* text) {
        for (size_t i = 0; text && text[i] && i + 1 < size; ++i)
            field[i] = text[i];
    };
    copy(r.specialBuild, sizeof r.specialBuild, specialBuild);
    copy(r.companyName, sizeof r.companyName, companyName);
    copy(r.fileDescription, sizeof r.fileDescription, fileDescription);
    copy(r.productName, sizeof r.productName, productName);
    r.checksum = RecordChecksum(r);
    return r;
}

// Finds the record in a file. False with error set to the system error (2 for a missing file) or to
// ERROR_RESOURCE_TYPE_NOT_FOUND (1813) when the file holds no valid record.
QRVN_PLATFORM_EXPORT bool ReadModuleVersionRecord(const std::string& path, ModuleVersionRecord& record, DWORD& error);

} // namespace platform

// Defines the module's version record (see above). Arguments: file version {a, b, c, d}, product
// version {a, b, c, d}, "SpecialBuild" text, company name, file description, product name.
#define QRVN_DEFINE_MODULE_VERSION(...)                                                                    \
    extern "C" __attribute__((used, visibility("hidden"))) constinit const ::platform::ModuleVersionRecord \
        qrvn_module_version_record = ::platform::MakeModuleVersionRecord(__VA_ARGS__)
