/*
 * Passes message box and beep requests to the current presenter and hands its answer back to the
 * caller. Both box functions go through Present and differ only in the kind they give; the
 * presenter is looked up on each call, so a newly installed one gets the next box. The scripted
 * presenter keeps its replies and records under one lock, so a test can read them while another
 * thread shows boxes.
 */
#include "platform/window/MessageBoxPresenter.h"

#include <atomic>

namespace {

// Without a display nobody can answer, so every box takes the answer that changes nothing.
class CHeadlessPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override { return DefaultMessageBoxAnswer(request.type); }
    void Beep(UINT) override {}
};

CHeadlessPresenter g_headless;
std::atomic<IMessageBoxPresenter*> g_presenter{nullptr};

int Present(MessageBoxKind kind, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    MessageBoxRequest request;
    request.kind = kind;
    request.owner = owner;
    request.text = text ? text : u"";
    request.caption = caption ? caption : u"Error";
    request.type = type;
    return GetMessageBoxPresenter().Show(request);
}

} // namespace

int DefaultMessageBoxAnswer(UINT type)
{
    // Icon and option bits are masked off first: MB_YESNO with MB_ICONQUESTION is 0x24, which
    // leaves 0x04 and gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL; // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Cancel/Try/Continue
    }
}

IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* presenter)
{
    return g_presenter.exchange(presenter);
}

IMessageBoxPresenter& GetMessageBoxPresenter()
{
    IMessageBoxPresenter* presenter = g_presenter.load();
    // A null pointer stands for the headless presenter, so callers get a usable reference without
    // a check.
    return presenter ? *presenter : g_headless;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return Present(MessageBoxKind::System, owner, text, caption, type);
}

BOOL MessageBeep(UINT type)
{
    GetMessageBoxPresenter().Beep(type);
    return TRUE;
}

int ShowProgramMessageDialog(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return Present(MessageBoxKind::ProgramDialog, owner, text, caption, type);
}

int CScriptedMessageBoxPresenter::Show(const MessageBoxRequest& request)
{
    std::function<int(const MessageBoxRequest&)> observer;
    int reply = DefaultMessageBoxAnswer(request.type);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_boxes.push_back(request);
        if (!m_replies.empty()) {
            // The reply is used up here even if the observer overrides it: with IDYES queued and
            // an observer returning IDNO, the answer is IDNO and the next box no longer finds that
            // IDYES.
            reply = m_replies.front();
            m_replies.pop_front();
        }
        observer = onShow;
    }
    // Outside the lock: the observer may look at the recorded boxes or show another box.
    if (observer) {
        int answer = observer(request);
        if (answer != 0)
            reply = answer;
    }
    return reply;
}

void CScriptedMessageBoxPresenter::Beep(UINT type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_beeps.push_back(type);
}

void CScriptedMessageBoxPresenter::QueueReply(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_replies.push_back(id);
}

std::vector<MessageBoxRequest> CScriptedMessageBoxPresenter::Boxes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_boxes;
}

std::vector<UINT> CScriptedMessageBoxPresenter::Beeps() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_beeps;
}

void CScriptedMessageBoxPresenter::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The onShow observer stays set.
    m_replies.clear();
    m_boxes.clear();
    m_beeps.clear();
}
