// CSyncExtraInfo: what the synchronization keeps with a stored exception of a synchronized recurring
// event (one changed or deleted occurrence): flags, the checksums of the occurrence and of its own
// description as last stored, Google's sequence number and colour, and Google's modification time.
// The exception owns it and copies it with itself. Stored as S_DATAX's F_EXTRA, CRIT, CNOT, SEQNUM,
// COLOR_ID and DT_MODIFIED2.
#pragma once

#include "items/CBaseExtraInfo.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <cstdint>

namespace syncextra {
constexpr BYTE kGuestsCanModify = 0x02;
constexpr BYTE kGuestsCanInvite = 0x04;
constexpr BYTE kGuestsCanSeeGuests = 0x08;
constexpr BYTE kCancelledOnGoogle = 0x10;
constexpr BYTE kOrganizerIsAccount = 0x20;
constexpr BYTE kMissingOnGoogle = 0x80;
} // namespace syncextra

class QRVN_SYNC_EXPORT CSyncExtraInfo : public CBaseExtraInfo {
public:
    CSyncExtraInfo() = default;
    // Copies every field; a sequence not yet known (negative) becomes 0.
    CSyncExtraInfo(const CSyncExtraInfo& other);
    // Copies every field but the sequence, which becomes the larger of the two (0 when negative): a
    // sequence number never goes back.
    CSyncExtraInfo& operator=(const CSyncExtraInfo& other);
    CBaseExtraInfo* Clone() const override { return new CSyncExtraInfo(*this); }

    BYTE GetFlags() const { return m_flags; }
    bool TestFlags(BYTE bits) const { return (m_flags & bits) == bits; }
    void SetFlags(BYTE bits) { m_flags = BYTE(m_flags | bits); }
    void ClearFlags(BYTE bits) { m_flags = BYTE(m_flags & ~bits); }
    void SwitchFlags(BYTE bits, int on) { on ? SetFlags(bits) : ClearFlags(bits); }
    void ReplaceFlags(BYTE flags) { m_flags = flags; }

    uint32_t m_occurrenceChecksum = 0;  // CRIT: stream format 104
    uint32_t m_descriptionChecksum = 0; // CNOT: 0 without an own description
    int32_t m_sequence = -1;            // SEQNUM: -1 until known
    BYTE m_colour = 0;                  // COLOR_ID: 0 none
    FILETIME m_googleModified{0, 0};    // DT_MODIFIED2: zero until known

private:
    BYTE m_flags = 0; // F_EXTRA
};
