/*
 * Gives a new section switch a null date, meaning today.
 */
#include "ui/extensions/CChangeActiveSectionParams.h"

CChangeActiveSectionParams::CChangeActiveSectionParams()
{
    m_date.SetStatus(COleDateTime::null);
}

CChangeActiveSectionParams::~CChangeActiveSectionParams() = default;
