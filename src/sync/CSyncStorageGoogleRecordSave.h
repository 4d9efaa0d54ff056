// CSyncStorageGoogleRecordSave: the Google storages that write their session's changes one request per
// record (contacts and task lists). One save loop serves both: the kinds differ only in the requests
// they send, their progress text and the one extra code a re-creation tolerates, which each kind gives
// through the virtuals below.
//
// A save runs two passes over the range of the host's records: first the records without the
// second-pass mark, then, after the records marked "delete and add again" were deleted on Google and
// turned into additions, the records with it. A request that fails stops the pass at the next record;
// 0x80040503 never does. The counts of the last save stay in saveCounters for the session's summary.
#pragma once

#include "core/text/CParserJSON.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/LibraryExport.h"

#include <functional>

namespace googlesave {
// CSyncObj::recordFlags[0]: handled in the second pass; delete on Google and add again; selected in a
// restricted run (either bit).
constexpr int kSecondPass = 0x1000000;
constexpr int kRecreate = 0x2000000;
constexpr int kSelected = 0x200000 | 0x400000;
// CSyncObj::recordFlags[1]: done on Google.
constexpr int kDoneOnGoogle = 0x10000000;
} // namespace googlesave

// The counts of one save. restricted and the range are the caller's; the save adds to the others.
struct QRVN_SYNC_EXPORT GoogleSaveCounters {
    int restricted = 0;
    int first = 0;
    int end = 0;
    int added = 0;
    int updated = 0;
    int deleted = 0;
    int restored = 0;
    int skipped = 0;
    int failed = 0;
};

class QRVN_SYNC_EXPORT CSyncStorageGoogleRecordSave : public CSyncStorageGoogle {
public:
    using CSyncStorageGoogle::CSyncStorageGoogle;

    // The base's write step: counters' range set to [first, end), restricted from restrictedSave.
    HRESULT SaveChanges(int first, int end) override;
    // Both passes and the re-creation between them; 0 or the code that stopped the save.
    HRESULT SaveRecordChanges(GoogleSaveCounters& counters);
    // One pass over the range: the records without (false) or with (true) the second-pass mark.
    HRESULT SaveRecords(GoogleSaveCounters& counters, bool secondPass);

    // Set by the manager before a restricted save; only selected records are written then.
    int restrictedSave = 0;
    GoogleSaveCounters saveCounters;

protected:
    struct SaveKind {
        const char16_t* updatingText;   // "Updating Google ..." (information line and progress)
        HRESULT toleratedOnRecreate;    // a further code a re-creation's delete may meet; 0 for none
    };
    virtual const SaveKind& Kind() const = 0;
    // The kind's requests; status receives the request's status word.
    virtual HRESULT AddOnGoogle(CSyncObj& record, DWORD& status) = 0;
    virtual HRESULT UpdateOnGoogle(CSyncObj& record, DWORD& status) = 0;
    virtual HRESULT DeleteOnGoogle(CSyncObj& record, DWORD& status) = 0;

    // One request of a kind's action: a JSON body goes out by the body rule (typed, gzip when the
    // service takes it); without one only the reading headers are sent. On failure *sentText (when
    // given) receives the body as plain text for the diagnostic log.
    HRESULT Send(const char* verb, const CStringA& url, const CStringA& json, CStringA& response, CStringA& dateText,
                 DWORD& status, CString* sentText);
    // A DELETE of one item. Its "Date" becomes the record's remote change time. An item already gone
    // (0x80040719) counts as deleted when its deletion was pending or the run is a full one.
    HRESULT DeleteItem(const CStringA& url, CSyncObj& record, DWORD* status);

    // One page of a list: the answer's JSON root and its "Date" as a local time.
    struct ListPage {
        CParserJSON parser;
        const void* root = nullptr;
        FILETIME serverTime{};
        CStringA body;
        DWORD status = 0;
        bool requestFailed = false;  // the request itself failed: status and body are its answer
    };
    // A failed request is returned unmapped (requestFailed, status and body tell the caller more); an
    // unreadable "Date" is 0x80040552 when dateRequired (else the time stays zero); another body than
    // JSON is notJson. Logged.
    HRESULT ReadListPage(const CStringA& url, ListPage& page, HRESULT notJson, bool dateRequired);

    // How a list is walked: the progress texts before and after each page, the code of a body that is
    // not JSON, and whether a page without a readable "Date" fails.
    struct PageWalk {
        const char16_t* loadingText;
        const char16_t* processingText;
        HRESULT notJson;
        bool dateRequired;
    };
    // Every page of a list from base on ("&pageToken=" and the encoded token of the page before): each
    // is handed to takePage, which may set done to end the walk early. A failed request goes through
    // HandleRequestError; the first result other than 0 ends the walk. lastServerTime: the "Date" of
    // the last page read.
    HRESULT WalkPages(const CStringA& base, const PageWalk& walk,
                      const std::function<HRESULT(const ListPage& page, bool& done)>& takePage,
                      FILETIME& lastServerTime);
    // The updated-records check of a full run: the entries of listKey on every page go to checkEntry
    // until one sets changed; without a change both time marks move to the "Date" of the last page.
    // pageRead (when given) sees every page before its entries are checked.
    HRESULT CheckListedEntries(const CStringA& base, const PageWalk& walk, const char* listKey,
                               const std::function<HRESULT(const void* entry, const void* list, int& changed)>& checkEntry,
                               int& changed, const std::function<void(const ListPage& page)>& pageRead = nullptr);

private:
    HRESULT SaveRecord(CSyncObj& record, GoogleSaveCounters& counters);
    // The delete of a record to be added again; 0 when the second pass may add it.
    HRESULT DeleteForRecreation(CSyncObj& record, GoogleSaveCounters& counters);
    bool Selected(const CSyncObj& record, const GoogleSaveCounters& counters) const;
    void ShowItem(const CSyncObj& record) const;
    void LogOperation(int level, const char16_t* word, const CSyncObj& record, BYTE action, int line) const;
};
