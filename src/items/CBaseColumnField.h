// CBaseColumnField: a cell of a table row or drawn calendar item: a typed value (CBaseField.h)
// tagged with the field identifier of the column it fills (FieldIds.h). The cell classes hold the
// same values as their item-field twins; a date-time cell also knows whether it shows a date alone.
#pragma once

#include "items/CBaseField.h"
#include "items/LibraryExport.h"
#include "platform/dates/Clock.h"

class QRVN_ITEMS_EXPORT CBaseColumnField : public CBaseField {
public:
    UINT GetFieldId() const { return m_fieldId; }
    void SetFieldId(UINT fieldId) { m_fieldId = fieldId; }

protected:
    explicit CBaseColumnField(UINT fieldId) : m_fieldId(fieldId) {}
    CBaseColumnField(const CBaseColumnField&) = default;

    UINT m_fieldId;
};

// A date-time cell. A null date shows "None"; a date-only cell shows the date without its time.
class QRVN_ITEMS_EXPORT CDateTimeColumnField : public CBaseColumnField {
public:
    CDateTimeColumnField(UINT fieldId, const COleDateTime& value, BOOL dateOnly)
        : CBaseColumnField(fieldId), m_value(value), m_dateOnly(dateOnly) {}
    // The Created column (field 10) from a file time (converted without a zone change).
    explicit CDateTimeColumnField(const FILETIME& fileTime);

    CBaseField* Clone() const override;
    // Null: "None". Mode 1: the date (date-only) or date and time; other modes add the weekday.
    CString Format(int mode) const override;
    BOOL IsEmpty() const override { return m_value.GetStatus() != COleDateTime::valid; }
    BOOL IsType(int type) const override { return type == fieldtype::kDateTime; }
    COleDateTime GetDateTime() const override { return m_value; }
    // Value and status; the date-only flag stays.
    void SetDateTime(const COleDateTime& value) override { m_value = value; }

    BOOL IsDateOnly() const { return m_dateOnly; }

private:
    COleDateTime m_value;
    BOOL m_dateOnly;
};

// A span cell. Empty unless valid, as its item-field twin.
class QRVN_ITEMS_EXPORT CDateTimeSpanColumnField : public CBaseColumnField {
public:
    explicit CDateTimeSpanColumnField(UINT fieldId = 0, const COleDateTimeSpan& value = COleDateTimeSpan())
        : CBaseColumnField(fieldId), m_value(value) {}

    CBaseField* Clone() const override;
    CString Format(int mode) const override; // FormatDuration
    BOOL IsEmpty() const override { return m_value.GetStatus() != COleDateTimeSpan::valid; }
    BOOL IsType(int type) const override { return type == fieldtype::kDateTimeSpan; }
    COleDateTimeSpan GetDateTimeSpan() const override { return m_value; }
    void SetDateTimeSpan(const COleDateTimeSpan& value) override { m_value = value; }

private:
    COleDateTimeSpan m_value;
};

// An integer cell; never empty.
class QRVN_ITEMS_EXPORT CIntegerColumnField : public CBaseColumnField {
public:
    explicit CIntegerColumnField(UINT fieldId = 0, int value = 0) : CBaseColumnField(fieldId), m_value(value) {}

    CBaseField* Clone() const override;
    CString Format(int mode) const override; // "%d"
    BOOL IsEmpty() const override { return FALSE; }
    BOOL IsType(int type) const override { return type == fieldtype::kInteger; }
    int GetInteger() const override { return m_value; }
    void SetInteger(int value) override { m_value = value; }

private:
    int m_value;
};

// A text cell; the constructor turns tabs into blanks, as CTextField does.
class QRVN_ITEMS_EXPORT CTextColumnField : public CBaseColumnField {
public:
    CTextColumnField(UINT fieldId, const CString& text);

    CBaseField* Clone() const override;
    CString Format(int mode) const override { return m_text; }
    BOOL IsEmpty() const override { return m_text.GetLength() == 0; }
    BOOL IsType(int type) const override { return type == fieldtype::kText; }
    CString GetText() const override { return m_text; }
    void SetText(const CString& value) override { m_text = value; }

private:
    CString m_text;
};
