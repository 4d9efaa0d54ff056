// GzipBodies: request bodies sent to Google compressed as one gzip member (RFC 1952: a fixed
// 10-byte header without name or time, raw deflate data, CRC-32 and length modulo 2^32 little-endian),
// and the way back for the diagnostic log. Neither throws; failures are logged with the zlib code.
//
// The rule for a JSON body: "Content-Type: application/json"; with the service's gzip switch on also
// "Accept-Encoding: gzip", and "Content-Encoding: gzip" only when the body was really compressed, so a
// body that could not be compressed goes out plain.
#pragma once

#include "online/HttpHeaders.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

class CServiceBase;

// True when body was replaced by its compressed form; false (unchanged) for an empty body or a failure.
QRVN_ONLINE_EXPORT bool GzipCompressString(CStringA& body);
// Replaces a compressed body by its inflated bytes; an empty body or a failure leaves it as it is.
QRVN_ONLINE_EXPORT void GzipDecompressString(CStringA& body);

// Applies the JSON body rule: headers receives the header lines, body may be compressed. True when it was.
QRVN_ONLINE_EXPORT bool PrepareJsonBody(const CServiceBase& service, CStringA& body, HttpHeaderList& headers);
