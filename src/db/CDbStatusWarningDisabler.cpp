/*
 * Puts the given codes on a status object's tolerated list and takes them off in the destructor;
 * it holds only a pointer, so the status object must outlive it.
 */
#include "db/CDbStatusWarningDisabler.h"

CDbStatusWarningDisabler::CDbStatusWarningDisabler(CDbStatus& status, int code) : m_status(&status) { Add(code); }

CDbStatusWarningDisabler::CDbStatusWarningDisabler(CDbStatus& status, int code1, int code2) : m_status(&status)
{
    Add(code1);
    Add(code2);
}

CDbStatusWarningDisabler::~CDbStatusWarningDisabler()
{
    for (int code : m_codes)
        m_status->UntolerateCode(code);
}

void CDbStatusWarningDisabler::Add(int code)
{
    if (code == 0)
        return;
    m_codes.Add(code);
    m_status->TolerateCode(code);
}
