// CDbStatusWarningDisabler: keeps one status object silent about expected codes for the length of a
// block (for example the duplicate-name exception 0x80040606 of a procedure whose caller retries
// with a numbered name). The codes it added are removed again, in order, when the scope ends.
#pragma once

#include "db/CDbStatus.h"
#include "db/LibraryExport.h"

class QRVN_DB_EXPORT CDbStatusWarningDisabler {
public:
    // Zero codes are ignored.
    CDbStatusWarningDisabler(CDbStatus& status, int code);
    CDbStatusWarningDisabler(CDbStatus& status, int code1, int code2);
    ~CDbStatusWarningDisabler();
    CDbStatusWarningDisabler(const CDbStatusWarningDisabler&) = delete;
    CDbStatusWarningDisabler& operator=(const CDbStatusWarningDisabler&) = delete;

private:
    void Add(int code);

    CDbStatus* m_status;
    CArray<int, int> m_codes;
};
