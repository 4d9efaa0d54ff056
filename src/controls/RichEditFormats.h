// RichEditFormats: the Rich Edit control's character and paragraph format records read into the
// document's formats and written from them. A record read from a range keeps in its mask only what the
// whole range shares.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/RichEditFormat.h"
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextModel.h"

#include <cstdint>

namespace richedit {

// The values a record sets over the base values, and the core's mask (richtext::CharMask) of what it sets.
QRVN_CONTROLS_EXPORT uint32_t CharValuesFromRecord(const CHARFORMATW& record, richtext::CharFormatValues& values);
// The run format as values (fonts and colours out of the document's tables).
QRVN_CONTROLS_EXPORT richtext::CharFormatValues CharValuesOf(const richtext::CRichTextDoc& doc,
                                                             const richtext::RtfCharFormat& format);
// Fills the record (the longer members only when its cbSize has room for them) with every member valid.
QRVN_CONTROLS_EXPORT void RecordFromCharValues(const richtext::CharFormatValues& values, CHARFORMATW& record);
// Leaves in into's mask only the members other has the same.
QRVN_CONTROLS_EXPORT void KeepSharedMembers(CHARFORMATW& into, const CHARFORMATW& other);

// The paragraph format with what the record sets applied; answers the core's mask (richtext::ParaMask).
QRVN_CONTROLS_EXPORT uint32_t ApplyParaRecord(const PARAFORMAT2& record, richtext::RtfParaFormat& format);
QRVN_CONTROLS_EXPORT void RecordFromParaFormat(const richtext::RtfParaFormat& format, PARAFORMAT2& record);
QRVN_CONTROLS_EXPORT void KeepSharedMembers(PARAFORMAT2& into, const PARAFORMAT2& other);

} // namespace richedit
