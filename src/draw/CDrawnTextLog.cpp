/*
 * Keeps a stack of open logs for each thread, linked through m_outer with t_open at the top. Logs
 * must therefore close on their own thread, in the reverse order of opening.
 */
#include "draw/CDrawnTextLog.h"

namespace {
thread_local CDrawnTextLog* t_open = nullptr;
}

CDrawnTextLog::CDrawnTextLog()
    : m_outer(t_open)
{
    t_open = this;
}

CDrawnTextLog::~CDrawnTextLog()
{
    t_open = m_outer;
}

bool CDrawnTextLog::Holds(const std::u16string& part, const RECT& where) const
{
    // A start on the bottom edge counts as inside, one on the right edge does not.
    for (const DrawnText& drawn : m_texts)
        if (drawn.text.find(part) != std::u16string::npos && drawn.at.x >= where.left && drawn.at.x < where.right &&
            drawn.at.y >= where.top && drawn.at.y <= where.bottom)
            return true;
    return false;
}

void CDrawnTextLog::Record(std::u16string text, POINT at)
{
    if (t_open && !text.empty())
        t_open->m_texts.push_back(DrawnText{std::move(text), at});
}
