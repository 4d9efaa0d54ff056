// CEventEditorSession: the event editor's save without its window: which part of a series a save
// writes (the event as a whole, one occurrence as its exception, the series, or the series split at
// the occurrence: "this and all following"), the fresh look at the stored series a split starts from,
// and the two stores of a split (the shortened old series and the new one) in one operation. A series
// changed or deleted elsewhere is never split: the edited part is saved as a new series, and the
// save-as-new question of CEditorSession makes a new event of the edits.
#pragma once

#include "items/CEventObj.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/CEditorSession.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

class QRVN_UIEDITORS_EXPORT CEventEditorSession : public CEditorSession {
public:
    // What a save writes.
    enum class Target { Whole, Occurrence, Series, Following };

    // edited: the editor's event (kept; the working copy starts as a copy of it); instanceDate: the
    // occurrence the editor shows (of a series), else null.
    CEventEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions, const CEventObj& edited,
                        const COleDateTime& instanceDate);
    ~CEventEditorSession() override;

    CEventObj& Event() { return static_cast<CEventObj&>(Work()); }
    Target GetTarget() const { return m_target; }
    // Whether the save writes one occurrence (its exception) only.
    bool SavesOccurrence() const { return m_occurrence; }
    // The old series of a split, shortened (null without a split); written together with the new one.
    CEventObj* GetSpare() const { return m_spare.get(); }
    // The words of the new series of a split (the working copy's when there is a spare).
    ItemChangeWords& SplitWords() { return m_splitWords; }

    // The target by the page's edit mode and the words (eventeditmode); an occurrence without a
    // stored exception asks when the changes leave the choice. False when the user cancelled.
    bool ChooseTarget(int editMode, bool discarded);
    // An occurrence's values go into its exception; the working copy keeps the series' own. False
    // when the exception cannot be made (the user was told) or its times are refused.
    bool PrepareOccurrence();
    // A fresh look at the stored series: a split starts from it, and a series changed (changedElsewhere:
    // the editor was told so) or deleted elsewhere is not split but saved as a new series. False when
    // it could not be read (the user was told).
    bool ReadStored(bool changedElsewhere);
    bool StoredDeleted() const { return m_storedDeleted; }
    // The series targets keep the series' times (and "this and all following" splits or moves the
    // series); a whole series drops a snooze of an occurrence it no longer has; a changed time,
    // reminder or pattern ends a snooze. False when the times are refused or the split cannot be made.
    // clearsChangedElsewhere is set when the edits became a series of their own (the editor's mark of a
    // change elsewhere has then been answered).
    bool PrepareSeries(int editMode, bool discarded, bool& clearsChangedElsewhere);
    // The words of an occurrence save, and of an occurrence given back to the series values (Undo
    // Changes): its exception is marked for removal. False when that exception cannot be made.
    bool FinishWords(bool discarded);

protected:
    HRESULT StoreWork() override;
    void MakeWorkNew() override;
    CString KindWord() const override { return u"event"; }

private:
    bool PrepareFollowing(bool& clearsChangedElsewhere);

    const CEventObj& m_edited;
    const COleDateTime m_instanceDate;
    Target m_target = Target::Whole;
    bool m_occurrence = false;
    // The stored series when neither changed nor deleted elsewhere.
    std::unique_ptr<CEventObj> m_stored;
    bool m_storedDeleted = false;
    bool m_storedChanged = false;
    std::unique_ptr<CEventObj> m_spare;
    ItemChangeWords m_splitWords;
};
