// CViewFilter: the filter record a view keeps with its requests, and the test it applies to each item:
// a search text looked up in the chosen fields of the item's kind, a set of categories, and a period
// on one of the item's dates. The request is kept and copied with the filter; the matching reads only
// the criteria. A disabled filter lets everything pass.
//
// Text tests upper-case both sides with the locale's rules and look for the search text as a
// substring; the first field that holds it ends the test. Rich-text notes are converted to plain text
// only when a text is searched.
#pragma once

#include "items/CSearchItemsParams.h"
#include "items/IViewFilter.h"
#include "items/views/LibraryExport.h"

class CContactObj;
class CEventObj;
class CNoteObj;
class CTaskObj;

// The field bits of the criteria, by kind (events and tasks: subject, location, notes; notes: title and
// text; contacts: the groups of fields below and notes).
namespace filterfield {
constexpr int kSubject = 0x1;
constexpr int kLocation = 0x2;
constexpr int kNotes = 0x4;
constexpr int kContactNames = 0x10;
constexpr int kContactCompany = 0x20;
constexpr int kContactPhones = 0x40;
constexpr int kContactEmails = 0x80;
constexpr int kContactAddresses = 0x100;
constexpr int kContactOther = 0x200;
// Short forms: 0x400 all but notes, 0x800 everything (for contacts 0x3F0 and 0x3F4).
constexpr int kAllButNotes = 0x400;
constexpr int kAll = 0x800;
} // namespace filterfield

class QRVN_ITEMVIEWS_EXPORT CViewFilter : public IViewFilter {
public:
    // Disabled, both requests at their defaults.
    CViewFilter();
    CViewFilter(const CViewFilter&) = default;
    CViewFilter& operator=(const CViewFilter&) = default;

    // Text, then categories, then the period on the chosen date; every test the criteria leave empty
    // passes. exception: the stored occurrence when an occurrence of a series is tested, else null.
    BOOL MatchesItem(const CBaseObj& item, const CEventInstance* exception) const override;

    // The text tests of each kind (the criteria's text is not empty).
    BOOL MatchesEventText(const CEventObj& event, const CEventInstance* exception) const;
    BOOL MatchesContactText(const CContactObj& contact) const;
    BOOL MatchesNoteText(const CNoteObj& note) const;
    BOOL MatchesTaskText(const CTaskObj& task) const;

    int m_enabled = 0;
    CSearchItemsParams m_request;  // kept for the view's request; not read here
    CSearchItemsParams m_criteria; // what the matching reads

private:
    BOOL MatchesDate(const CBaseObj& item, const CEventInstance* exception) const;
};
