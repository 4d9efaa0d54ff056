// The client library's handle, status and callback types as the database layer's face passes them,
// named without the library's header: a caller holds a handle, hands over a status vector or an
// event callback, and never looks inside. They are the library's own types under our names (a
// source of db checks that they stay equal), so db's sources hand them to the library unchanged.
// A row descriptor is opaque here: only db's sources and the few that build one look inside.
#pragma once

#include <cstdint>

#include "db/LibraryExport.h"

using DbStatusWord = std::intptr_t;                         // one entry of a status vector
inline constexpr int kDbStatusVectorLength = 20;            // entries of a status vector
using DbStatusVector = DbStatusWord[kDbStatusVectorLength]; // a status vector
using DbHandle = unsigned int;                              // attachment, transaction, statement, blob, service
using DbEventCallback = void (*)(void* context, unsigned short length, const unsigned char* updated);

// The client's extended row descriptor (version 1), opaque outside the sources that fill it.
struct DbRowDescriptor;

// A blob's id as the client gives and takes it (8 bytes): kept and bound, never looked into. A zeroed
// id ({}) is no blob.
struct QRVN_DB_EXPORT DbBlobId {
    std::int32_t high;
    std::uint32_t low;
};
