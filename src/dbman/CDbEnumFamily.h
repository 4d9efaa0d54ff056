// CDbEnumFamily: the enumerations of a session that fill the views from their requests' folder lists, in the
// view's own transaction.
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "platform/base/PlatformTypes.h"

class CDbManager;
class CDbEnumItemsParams;
class CDbEnumItemsReportParams;
class CDbTransaction;

class CDbEnumFamily {
public:
    explicit CDbEnumFamily(CDbManager& session) : m_session(session) {}

    void EnumItemsForReport(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    void EnumContactCards(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    void EnumContactCardsEx(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    void EnumItemsForCalendar(CDbTransaction& tr, CDbEnumItemsParams& request);
    void EnumItemsForReportGroups(CDbTransaction& tr, CDbEnumItemsReportParams& request);

private:
    CDbManager& m_session;
};
