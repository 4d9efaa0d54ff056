// The client library's row descriptor behind the opaque DbRowDescriptor of the layer's face, and the
// checks that the face's handle, status and callback types are the library's own. Included by db's
// sources and by the few that build a descriptor themselves.
#pragma once

#include "db/DbClientTypes.h"

#include <ibase.h>

#include <cstddef>
#include <type_traits>

static_assert(std::is_same_v<DbStatusWord, ISC_STATUS>);
static_assert(kDbStatusVectorLength == ISC_STATUS_LENGTH);
static_assert(std::is_same_v<DbHandle, isc_db_handle> && std::is_same_v<DbHandle, isc_tr_handle> &&
              std::is_same_v<DbHandle, isc_stmt_handle> && std::is_same_v<DbHandle, isc_blob_handle> &&
              std::is_same_v<DbHandle, isc_svc_handle>);
static_assert(std::is_same_v<DbEventCallback, ISC_EVENT_CALLBACK>);
// The event buffers, counts and request id of the connection (CDbDataBase) under their plain names.
static_assert(std::is_same_v<ISC_LONG, int> && std::is_same_v<ISC_ULONG, unsigned int> &&
              std::is_same_v<ISC_UCHAR, unsigned char> && std::is_same_v<ISC_USHORT, unsigned short>);

// A blob id is the client's quad under our name.
static_assert(sizeof(DbBlobId) == sizeof(ISC_QUAD) && offsetof(DbBlobId, high) == offsetof(ISC_QUAD, gds_quad_high) &&
              offsetof(DbBlobId, low) == offsetof(ISC_QUAD, gds_quad_low));

inline ISC_QUAD* ToIscQuad(DbBlobId* id)
{
    return reinterpret_cast<ISC_QUAD*>(id);
}

inline XSQLDA* ToXsqlda(DbRowDescriptor* descriptor)
{
    return reinterpret_cast<XSQLDA*>(descriptor);
}

inline DbRowDescriptor* ToRowDescriptor(XSQLDA* descriptor)
{
    return reinterpret_cast<DbRowDescriptor*>(descriptor);
}
