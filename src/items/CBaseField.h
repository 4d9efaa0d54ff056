// CBaseField: one typed value of an item (a date-time, a span, an integer or a text), held as a small
// polymorphic object in the item's field array (CBaseFieldContainer). The cells of table rows are
// the same classes with a field identifier (CBaseColumnField.h).
//
// Every class answers every getter and setter: a getter that does not belong to the class gives the
// zero value (0.0 valid, 0, empty text), and a setter that does not belong to it does nothing, so a
// field keeps its class for its whole life. Format gives the display text; its mode 1 is the plain
// form, any other mode the form with the weekday.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Type codes of CBaseField::IsType.
namespace fieldtype {
constexpr int kDateTime = 1;
constexpr int kDateTimeSpan = 2;
constexpr int kInteger = 3;
constexpr int kText = 4;
} // namespace fieldtype

class QRVN_ITEMS_EXPORT CBaseField {
public:
    virtual ~CBaseField();
    // A new object of the same class and value; null when it cannot be allocated.
    virtual CBaseField* Clone() const = 0;
    virtual CString Format(int mode) const = 0;
    // True when the field holds no value.
    virtual BOOL IsEmpty() const = 0;
    virtual BOOL IsType(int type) const = 0;
    virtual COleDateTime GetDateTime() const;
    virtual COleDateTimeSpan GetDateTimeSpan() const;
    virtual int GetInteger() const;
    virtual CString GetText() const;
    virtual void SetDateTime(const COleDateTime& value);
    virtual void SetDateTimeSpan(const COleDateTimeSpan& value);
    virtual void SetInteger(int value);
    virtual void SetText(const CString& value);

protected:
    CBaseField() = default;
    CBaseField(const CBaseField&) = default;
    CBaseField& operator=(const CBaseField&) = default;
};

// A date-time with its status. Empty unless valid.
class QRVN_ITEMS_EXPORT CDateTimeField : public CBaseField, public COleDateTime {
public:
    explicit CDateTimeField(const COleDateTime& value) : COleDateTime(value) {}
    CBaseField* Clone() const override;
    // Mode 1: date and time; other modes: with the weekday. Midnight shows its time too.
    CString Format(int mode) const override;
    BOOL IsEmpty() const override { return GetStatus() != COleDateTime::valid; }
    BOOL IsType(int type) const override { return type == fieldtype::kDateTime; }
    COleDateTime GetDateTime() const override { return *this; }
    void SetDateTime(const COleDateTime& value) override { COleDateTime::operator=(value); }
};

// A span in days with its status. Empty unless valid.
class QRVN_ITEMS_EXPORT CDateTimeSpanField : public CBaseField, public COleDateTimeSpan {
public:
    explicit CDateTimeSpanField(const COleDateTimeSpan& value) : COleDateTimeSpan(value) {}
    CBaseField* Clone() const override;
    CString Format(int mode) const override; // FormatDuration, whatever the mode
    BOOL IsEmpty() const override { return GetStatus() != COleDateTimeSpan::valid; }
    BOOL IsType(int type) const override { return type == fieldtype::kDateTimeSpan; }
    COleDateTimeSpan GetDateTimeSpan() const override { return *this; }
    void SetDateTimeSpan(const COleDateTimeSpan& value) override { COleDateTimeSpan::operator=(value); }
};

// An int32; never empty (0 is a value).
class QRVN_ITEMS_EXPORT CIntegerField : public CBaseField {
public:
    explicit CIntegerField(int value) : m_value(value) {}
    CBaseField* Clone() const override;
    CString Format(int mode) const override; // "%d"
    BOOL IsEmpty() const override { return FALSE; }
    BOOL IsType(int type) const override { return type == fieldtype::kInteger; }
    int GetInteger() const override { return m_value; }
    void SetInteger(int value) override { m_value = value; }

private:
    int m_value;
};

// A wide text. The constructor turns every tab into a blank (cells are drawn on one line); SetText
// stores the text unchanged. Empty when the text is.
class QRVN_ITEMS_EXPORT CTextField : public CBaseField, public CString {
public:
    explicit CTextField(const CString& text);
    CBaseField* Clone() const override;
    CString Format(int mode) const override { return *this; }
    BOOL IsEmpty() const override { return GetLength() == 0; }
    BOOL IsType(int type) const override { return type == fieldtype::kText; }
    CString GetText() const override { return *this; }
    void SetText(const CString& value) override { CString::operator=(value); }
};
