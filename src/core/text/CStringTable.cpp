/*
 * Finds texts by numeric id, first in a sorted table compiled in from Strings.inc, then in tables
 * registered at run time. LoadResourceString copies the text found into a CString, or logs the id
 * and returns a fallback message. One mutex guards the list of added tables; the built-in table is
 * constant and is read without it.
 */
#include "core/text/CStringTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct StringEntry {
    UINT id;
    const char16_t* text;
};

constexpr StringEntry kStrings[] = {
#define QRVN_STRING(id, text) {id, text},
#include "core/text/resources/Strings.inc"
#undef QRVN_STRING
};

constexpr bool IdsAscendAndAreUnique()
{
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// The binary search in Find depends on this order.
static_assert(IdsAscendAndAreUnique(), "Strings.inc: string ids must be ascending and unique");

// Support tools search the log for lost resources under this name.
constexpr char kCStringTableLog[] = "SupportStrings";

} // namespace

namespace stringtable {

namespace {
struct AddedTables {
    std::mutex lock;
    std::vector<std::pair<const Entry*, size_t>> tables;
};

// Built on first use, so AddTable also works from initializers of globals in other files.
AddedTables& Added()
{
    static AddedTables* added = new AddedTables; // never destroyed: texts are read during exit
    return *added;
}
} // namespace

// Stores only the pointer and count, so the entries must stay alive for all later lookups.
void AddTable(const Entry* entries, size_t count)
{
    std::lock_guard<std::mutex> guard(Added().lock);
    Added().tables.emplace_back(entries, count);
}

const char16_t* Find(UINT id)
{
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& entry, UINT value) { return entry.id < value; });
    if (it != std::end(kStrings) && it->id == id)
        return it->text;
    std::lock_guard<std::mutex> guard(Added().lock);
    // Added tables are scanned linearly and may be unsorted; for a duplicate id the table added
    // first wins.
    for (const auto& table : Added().tables)
        for (size_t i = 0; i < table.second; ++i)
            if (table.first[i].id == id)
                return table.first[i].text;
    return nullptr;
}

} // namespace stringtable

CString LoadResourceString(UINT id)
{
    if (const char16_t* text = stringtable::Find(id))
        return CString(text);
    GetAppLog()->LogError(static_cast<HRESULT>(id), CString(), CString(), 3, kCStringTableLog, __LINE__);
    CString fallback;
    fallback.Format(u"Unknown resource %u.\n\nPlease contact support at %s.", id, product::SupportEmail());
    return fallback;
}
