/*
 * Both constructors set the flag through SetFlag, so it and its negation agree from the start;
 * members without a parameter keep their zero defaults.
 */
#include "items/CLoadItemParams.h"

CLoadItemParams::CLoadItemParams(DATE occurrenceDate, CBaseObj* item, int flag)
    : m_occurrenceDate(occurrenceDate), m_item(item)
{
    SetFlag(flag);
}

CLoadItemParams::CLoadItemParams(DATE occurrenceDate, CBaseObj* item, int flag, CBaseObj* secondItem, intptr_t value)
    : m_occurrenceDate(occurrenceDate), m_item(item), m_secondItem(secondItem), m_value(value)
{
    SetFlag(flag);
}

CLoadItemParams::~CLoadItemParams() = default;

void CLoadItemParams::SetFlag(int flag)
{
    m_flag = flag;
    // A flag of 5 stays 5 and gives 0 here.
    m_notFlag = !flag;
}
