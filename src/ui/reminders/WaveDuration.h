// WaveDuration: the playing time of a RIFF "WAVE" file from its chunks: the "fmt " chunk's average
// bytes per second and the size of the "data" chunk. The reminder sounds repeat after this time plus
// their pause. Input is whatever lies on disk: every size is checked against the bytes there.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/reminders/LibraryExport.h"

#include <cstddef>
#include <cstdint>

// Milliseconds (data size × 1000 / average bytes per second, rounded down, computed in 64 bits); 0
// when the bytes are no WAVE form, a chunk is missing or the average is 0.
QRVN_UIREMINDERS_EXPORT uint64_t WaveDurationMs(const uint8_t* bytes, size_t size);
// The same for a file; 0 when it cannot be read.
QRVN_UIREMINDERS_EXPORT uint64_t WaveFileDurationMs(const CString& path);
