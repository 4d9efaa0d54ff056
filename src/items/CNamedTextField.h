// CNamedTextField: a text of a contact tagged with the field identifier that names it (a phone
// number, e-mail, web or messenger address under a predefined or user-defined identifier,
// FieldIds.h), plus a second value that is 0 unless its creator sets it. Unlike the typed fields,
// the text is kept exactly as given: tabs stay.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ITEMS_EXPORT CNamedTextField : public CString {
public:
    CNamedTextField() = default;
    CNamedTextField(UINT fieldId, const CString& text) : CString(text), m_fieldId(fieldId) {}
    CNamedTextField(const CNamedTextField&) = default;
    CNamedTextField& operator=(const CNamedTextField&) = default;
    virtual ~CNamedTextField();

    // A copy; null when it cannot be allocated.
    virtual CNamedTextField* Clone() const;
    virtual BOOL IsEmpty() const { return GetLength() == 0; }
    virtual CString GetText() const { return *this; }
    // The stored text itself.
    virtual const CString& GetTextRef() const { return *this; }
    virtual void SetText(const CString& text) { CString::operator=(text); }

    UINT GetFieldId() const { return m_fieldId; }
    void SetFieldId(UINT fieldId) { m_fieldId = fieldId; }
    int GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(int value) { m_secondValue = value; }

private:
    UINT m_fieldId = 0;
    int m_secondValue = 0;
};
