// The function library the database engine loads by the module name 'QRVNFUNC' (file
// libQRVNFUNC.so in the engine's UDF folder). Each export follows the engine's external-function
// convention: C linkage, every argument by reference, a CSTRING result in the caller's own buffer.
// Only these functions leave the library; everything it carries is hidden (link options in the
// build file), so its copies of the program's code never mix with the code of the process that
// loads it.
#include "engine/udf/functions/LoadFileFunction.h"
#include "core/log/ModuleVersion.h"
#include "engine/udf/functions/RecurrenceChecks.h"
#include "engine/udf/functions/RegistryFunctions.h"
#include "engine/udf/functions/TextFunctions.h"

#include "core/log/CoreOptions.h"
#include "items/CBaseRecurrenceImpl.h"

QRVN_DEFINE_PRODUCT_VERSION("Quorvane database functions");

namespace {
// The engine unloads the library when it no longer needs it: the options state of its private copy
// goes with it instead of being left behind.
struct OptionsRelease {
    ~OptionsRelease() { ReleaseCoreOptions(); }
} g_optionsRelease;
} // namespace

// The engine-side evaluator has no texts; defining the description here keeps the string table and
// the locale's names out of the library.
CString CBaseRecurrenceImpl::FormatDescription(BOOL, BOOL) const
{
    return CString();
}

#define QRVN_UDF_EXPORT extern "C" __attribute__((visibility("default")))

QRVN_UDF_EXPORT int FN_CHECKINSTANCE(ISC_TIMESTAMP* instant, ISC_TIMESTAMP* seriesStart, int* flags, int* firstDayOfWeek,
                                     int* interval, int* dayOfMonth, ISC_TIMESTAMP* seriesEnd)
{
    return udf::CheckInstance(instant, seriesStart, flags, firstDayOfWeek, interval, dayOfMonth, seriesEnd);
}

QRVN_UDF_EXPORT int FN_CHECKRANGE(ISC_TIMESTAMP* rangeStart, ISC_TIMESTAMP* rangeEnd, ISC_TIMESTAMP* seriesStart,
                                  ISC_TIMESTAMP* firstOccurrenceEnd, BLOBCALLBACK zoneBlob, int* allDay, int* flags,
                                  int* firstDayOfWeek, int* interval, int* dayOfMonth, ISC_TIMESTAMP* seriesEnd)
{
    return udf::CheckRange(rangeStart, rangeEnd, seriesStart, firstOccurrenceEnd, zoneBlob, allDay, flags,
                           firstDayOfWeek, interval, dayOfMonth, seriesEnd);
}

QRVN_UDF_EXPORT int FN_CRC32(char* text, int* mode)
{
    return udf::TextCrc32(text, mode);
}

QRVN_UDF_EXPORT int FN_GETLIBVERSION()
{
    return udf::kLibraryInterfaceVersion;
}

QRVN_UDF_EXPORT int FN_GETLONG(int* root, char* keyPath, char* valueName, int* defaultValue)
{
    return udf::ReadRegistryLong(root, keyPath, valueName, defaultValue);
}

QRVN_UDF_EXPORT char* FN_GETTEXT(int* root, char* keyPath, char* valueName, char* defaultText)
{
    return udf::ReadRegistryText(root, keyPath, valueName, defaultText);
}

QRVN_UDF_EXPORT char* FN_HEXS2INTS(char* hexText, int* bufferSize, char* result)
{
    return udf::HexToDecimalText(hexText, bufferSize, result);
}

QRVN_UDF_EXPORT char* FN_INT2HEX(int* value, char* result)
{
    return udf::Int2Hex(value, result);
}

QRVN_UDF_EXPORT void FN_LOADFILE(char* path, BLOBCALLBACK blob)
{
    udf::LoadFileIntoBlob(path, blob);
}

QRVN_UDF_EXPORT double FN_M2D(int* minutes)
{
    return udf::MinutesToDays(minutes);
}
