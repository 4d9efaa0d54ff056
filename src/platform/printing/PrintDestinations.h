// PrintDestinations: the print queues of the CUPS scheduler the program talks to (CUPS_SERVER, else
// the system's), their state lines for the print dialog, and the media each offers with its margins.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <vector>

namespace platform::printing {

struct PrinterInfo {
    CString name;
    CString info;        // the queue's description ("printer-info"), may be empty
    CString location;    // "printer-location"
    CString makeModel;   // "printer-make-and-model"
    CString deviceUri;   // where the queue sends its jobs (the dialog's "Where")
    int state = 3;       // IPP printer-state: 3 idle, 4 processing, 5 stopped
    bool isDefault = false;
    bool accepting = true;
};

// One paper a queue offers, in hundredths of a millimetre, portrait, with the unprintable margins.
struct MediaInfo {
    int paper = 0; // the program's paper number, 0 for a size it does not name
    CStringA pwg;
    int width = 0, length = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The queues, the default one first, the others by name. Empty when no scheduler answers.
QRVN_PLATFORM_EXPORT std::vector<PrinterInfo> EnumPrinters();
// The queue of the name (empty name: the default queue). False when there is none.
QRVN_PLATFORM_EXPORT bool FindPrinter(const CString& name, PrinterInfo& info);
// The media the queue offers (its PPD's or IPP's list); empty for an unknown queue.
QRVN_PLATFORM_EXPORT std::vector<MediaInfo> GetPrinterMedia(const CString& printer);
// The media of the paper number on the queue: its own margins when the queue offers that paper,
// else the paper's size with margins of 1/4 inch (6.35 mm). False for an unknown paper number.
QRVN_PLATFORM_EXPORT bool GetPaperMedia(const CString& printer, int paper, MediaInfo& media);
// Whether the queue takes PDF documents (else the program sends PostScript).
QRVN_PLATFORM_EXPORT bool PrinterTakesPdf(const CString& printer);
// The print dialog's state line of a queue: "Ready", "Printing", "Paused" or "Not accepting jobs".
QRVN_PLATFORM_EXPORT CString PrinterStateText(const PrinterInfo& info);

} // namespace platform::printing
