// ImportSaveBatch: the items a calendar's reading hands to its store, kept in reading order and stored
// some hundred at a time. Reading a run of items and then storing them keeps each side's code and data in
// the processor's caches: one item read between two database calls found the readers' code and the zone
// tables pushed out by the engine every time, and took half as long again to read. The store sees the same
// calls in the same order; only when they happen moves, all of them within the calendar's reading. The
// items held are no larger than their text in the file, whose parsed calendar is held anyway.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

#include <cstddef>
#include <memory>
#include <vector>

class CBaseObj;
class CEventObj;
class IImportItemStore;

class QRVN_EXCHANGE_EXPORT ImportSaveBatch {
public:
    static constexpr size_t kDefaultCapacity = 256;

    explicit ImportSaveBatch(IImportItemStore& store, size_t capacity = kDefaultCapacity);
    ~ImportSaveBatch();
    ImportSaveBatch(const ImportSaveBatch&) = delete;
    ImportSaveBatch& operator=(const ImportSaveBatch&) = delete;

    // Takes an item as its reader made it, with the single events its extra dates make (stored right
    // after it); stores the batch when it is full. What the store throws ends the batch with it.
    void Add(std::unique_ptr<CBaseObj> item, const COleDateTime& instanceDate, int isException,
             DWORD overrideFlags, std::vector<std::unique_ptr<CEventObj>> extraDates);
    // Stores what is pending, in the order it came.
    void Flush();
    size_t Pending() const;

private:
    struct PendingSave;
    IImportItemStore& m_store;
    size_t m_capacity;
    std::vector<PendingSave> m_pending;
};
