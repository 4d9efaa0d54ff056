/*
 * Decides line by line which lines of an oversized item are kept from the parser. BEGIN and END
 * lines move a depth counter and pass through uncounted, so the nesting stays balanced; other
 * lines inside an item add to its byte total and are left out once that total exceeds the limit.
 * The state carries over between calls, so one object has to see a file's lines in order.
 */
#include "exchange/ICalItemBound.h"

#include "core/log/CLogMan.h"
#include "exchange/CImportInfoICAL.h"

#include <cstring>
#include <strings.h>

namespace {

// The component a BEGIN: or END: line names (after the colon); null for other lines.
const char* ComponentName(const char* line, const char* keyword)
{
    const size_t length = std::strlen(keyword);
    return strncasecmp(line, keyword, length) == 0 ? line + length : nullptr;
}

bool NameIs(const char* name, const char* expected)
{
    const size_t length = std::strlen(expected);
    // The end check keeps a longer name such as VEVENTX from passing as VEVENT.
    return strncasecmp(name, expected, length) == 0 &&
           (name[length] == '\0' || name[length] == '\r' || name[length] == '\n');
}

// The item a component name begins, as the report names it; null when it is none.
const char16_t* ItemKind(const char* name)
{
    if (NameIs(name, "VEVENT"))
        return u"an event";
    if (NameIs(name, "VTODO"))
        return u"a task";
    if (NameIs(name, "VJOURNAL"))
        return u"a journal entry";
    return nullptr;
}

} // namespace

bool ICalItemBound::LeaveOut(const char* line, CImportInfoICAL* context)
{
    if (!line)
        return false;
    if (const char* name = ComponentName(line, "BEGIN:")) {
        if (m_depth > 0) {
            // Totals restart at an outermost item; a VALARM inside a VEVENT just raises the depth
            // to 2.
            ++m_depth;
        } else if (const char16_t* kind = ItemKind(name)) {
            m_depth = 1;
            m_bytes = 0;
            m_cut = false;
            m_kind = kind;
        }
        return false;
    }
    if (ComponentName(line, "END:")) {
        if (m_depth > 0)
            --m_depth;
        return false;
    }
    if (m_depth == 0)
        return false;
    m_bytes += std::strlen(line);
    // Left-out lines were counted too, so a short line cannot slip in after a long one.
    if (m_bytes <= kMaxICalItemBytes)
        return false;
    if (!m_cut) {
        m_cut = true;
        CString reason;
        reason.Format(u"%s of more than %d MB was cut: its later properties were left out (items are kept up "
                      u"to %d MB)",
                      m_kind.GetString(), int(kMaxICalItemBytes >> 20), int(kMaxICalItemBytes >> 20));
        QLOG_LINE(reason, 2);
        if (context)
            context->NoteSkippedItem(reason);
    }
    return true;
}
