/*
 * Hashes a download address into the value of its request-validation header.
 */
#include "spelling/IHttpGetService.h"

#include "core/text/StringConversions.h"

CStringA MakeRequestValidationValue(const CStringA& url)
{
    return CalcSha256Hex(url.GetString());
}
