/*
 * Copies an exception's synchronization data; both ways of copying treat the sequence number apart
 * from the other fields.
 */
#include "sync/CSyncExtraInfo.h"

#include <algorithm>

CSyncExtraInfo::CSyncExtraInfo(const CSyncExtraInfo& other)
    : CBaseExtraInfo(other), m_occurrenceChecksum(other.m_occurrenceChecksum),
      m_descriptionChecksum(other.m_descriptionChecksum), m_sequence(std::max(other.m_sequence, 0)),
      m_colour(other.m_colour), m_googleModified(other.m_googleModified), m_flags(other.m_flags)
{
}

CSyncExtraInfo& CSyncExtraInfo::operator=(const CSyncExtraInfo& other)
{
    if (this == &other)
        return *this;
    m_occurrenceChecksum = other.m_occurrenceChecksum;
    m_descriptionChecksum = other.m_descriptionChecksum;
    // With 5 here, a copy from 3 leaves 5 and one from 8 gives 8; -1 on both sides gives 0.
    m_sequence = std::max({m_sequence, other.m_sequence, 0});
    m_colour = other.m_colour;
    m_googleModified = other.m_googleModified;
    m_flags = other.m_flags;
    return *this;
}
