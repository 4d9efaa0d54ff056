// The queues come from cupsGetDests2 on the scheduler's default connection, which follows CUPS_SERVER
// (a socket path or host) the way every CUPS client does.
#include "platform/printing/PrintDestinations.h"

#include "platform/printing/PaperSizes.h"

#include "platform/printing/CupsLibrary.h"

#include <algorithm>
#include <cstdlib>

namespace platform::printing {
namespace {
// A missing option and an empty one both come back as an empty string.
CString OptionText(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? CString(CStringA(value)) : CString();
}

PrinterInfo InfoOf(const cups_dest_t& dest)
{
    PrinterInfo info;
    info.name = CString(CStringA(dest.name));
    info.isDefault = dest.is_default != 0;
    info.info = OptionText(dest, "printer-info");
    info.location = OptionText(dest, "printer-location");
    info.makeModel = OptionText(dest, "printer-make-and-model");
    info.deviceUri = OptionText(dest, "device-uri");
    const CString state = OptionText(dest, "printer-state");
    // A queue that reports no state keeps the default of 3, idle.
    if (!state.IsEmpty())
        info.state = std::atoi(CStringA(state).GetString());
    const CString accepting = OptionText(dest, "printer-is-accepting-jobs");
    // A missing option counts as accepting, so only an explicit other value, such as "false",
    // marks the queue as refusing jobs.
    info.accepting = accepting.IsEmpty() || accepting == u"true" || accepting == u"1";
    return info;
}

// A destination with its information, both released together.
struct DestInfo {
    // The information is fetched only after the destination was found, so a non-null info implies
    // a non-null dest. Callers therefore test info alone.
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    explicit DestInfo(const CString& printer)
    {
        // Both pointers stay null here, and the destructor then makes no CUPS call, which matters
        // when the library could not be loaded.
        if (FAILED(LoadCups()))
            return;
        const CStringA name(printer);
        dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.IsEmpty() ? nullptr : name.GetString(), nullptr);
        if (dest)
            info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    }
    ~DestInfo()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

MediaInfo MediaOf(const cups_size_t& size)
{
    MediaInfo media;
    media.pwg = CStringA(size.media);
    media.width = size.width;
    media.length = size.length;
    media.left = size.left;
    media.right = size.right;
    media.top = size.top;
    media.bottom = size.bottom;
    // The PWG name decides first. The size is the second try, for a queue that names a known paper
    // differently: 21000 x 29700 under another name still becomes paper 9. With neither match the
    // number is 0, and the entry keeps its name and size.
    const PaperSize* paper = FindPaperByPwg(size.media);
    if (!paper)
        paper = FindPaperBySize(size.width, size.length);
    media.paper = paper ? paper->paper : 0;
    return media;
}
} // namespace

std::vector<PrinterInfo> EnumPrinters()
{
    if (FAILED(LoadCups()))
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterInfo> printers;
    // An instance is a saved set of options for a queue that is also listed without one; skipping
    // instances keeps each queue from appearing several times.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            printers.push_back(InfoOf(dests[i]));
    cupsFreeDests(count, dests);
    std::stable_sort(printers.begin(), printers.end(), [](const PrinterInfo& a, const PrinterInfo& b) {
        // Names are compared only between queues with equal default flags, so the default queue
        // stays in front whatever it is called.
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.name < b.name;
    });
    return printers;
}

bool FindPrinter(const CString& name, PrinterInfo& info)
{
    // Each call asks the scheduler for the whole list again. When nothing matches, including an
    // empty name with no default queue, info is left as it was.
    for (const PrinterInfo& printer : EnumPrinters())
        if (name.IsEmpty() ? printer.isDefault : printer.name == name) {
            info = printer;
            return true;
        }
    return false;
}

std::vector<MediaInfo> GetPrinterMedia(const CString& printer)
{
    std::vector<MediaInfo> list;
    DestInfo dest(printer);
    if (!dest.info)
        return list;
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest.dest, dest.info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        // An index that yields no size is passed over, so the list can be shorter than count.
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest.dest, dest.info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            list.push_back(MediaOf(size));
    }
    return list;
}

bool GetPaperMedia(const CString& printer, int paper, MediaInfo& media)
{
    const PaperSize* size = FindPaper(paper);
    if (!size)
        return false;
    // The first offered entry with this number wins, even if later ones differ in margins. An
    // unknown queue offers an empty list and so ends at the table's size below.
    for (const MediaInfo& offered : GetPrinterMedia(printer))
        if (offered.paper == paper) {
            media = offered;
            return true;
        }
    media = MediaInfo();
    media.paper = paper;
    media.pwg = CStringA(size->pwg);
    media.width = size->width;
    media.length = size->length;
    media.left = media.right = media.top = media.bottom = 635;
    return true;
}

bool PrinterTakesPdf(const CString& printer)
{
    DestInfo dest(printer);
    // A queue that cannot be queried is assumed to take PDF, so PostScript is chosen only after
    // the queue has answered.
    if (!dest.info)
        return true;
    // CUPS_FORMAT_AUTO is application/octet-stream: a queue that accepts it detects the document's
    // type itself, so PDF may be sent there too.
    return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.dest, dest.info, "document-format", CUPS_FORMAT_PDF) != 0 ||
           cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.dest, dest.info, "document-format", CUPS_FORMAT_AUTO) != 0;
}

CString PrinterStateText(const PrinterInfo& info)
{
    // Refusing jobs outranks the state: a queue that is stopped (5) and also not accepting shows
    // "Not accepting jobs", not "Paused".
    if (!info.accepting)
        return u"Not accepting jobs";
    switch (info.state) {
    case 4: return u"Printing";
    case 5: return u"Paused";
    default: return u"Ready";
    }
}

} // namespace platform::printing
