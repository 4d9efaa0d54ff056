/*
 * Shows desktop notifications through libnotify and passes clicks on them back to the program.
 * Bind must succeed before anything can be shown, and it counts its users; InitializeWinRT may
 * then change the name the notifications carry. The public Show methods all go through the private
 * Show, which stores each shown notification with its group in m_shown. That map holds one
 * reference for each entry, dropped when the service reports the notification closed, when its
 * group is cleared or when the last user calls Release.
 */
#include "app/CToastLibrary.h"

#include "core/log/CLogMan.h"
#include "platform/kernel/SessionBus.h"

#include "framework/NotifyLibrary.h"

namespace {

constexpr int kToastTimeoutMs = 10000;

// The C callbacks get the library object as their user data, the same pointer by which the
// handlers are later disconnected.
void OnDefaultAction(NotifyNotification* note, char*, gpointer owner)
{
    static_cast<CToastLibrary*>(owner)->Activated(note);
}

void OnClosed(NotifyNotification* note, gpointer owner)
{
    static_cast<CToastLibrary*>(owner)->Closed(note);
}

// Logs the service's error once where it happened and gives the caller a code.
HRESULT LoggedFailure(GError* error, const char* what)
{
    // The message is copied before the error is freed. A call may fail without setting an error,
    // hence the null test.
    std::string text = std::string(what) + ": " + (error ? error->message : "no answer");
    if (error)
        g_error_free(error);
    return QLOG_ERROR(E_FAIL, CString(platform::Utf8ToUtf16(text).c_str()));
}

} // namespace

CToastLibrary& GetToastLibrary()
{
    static CToastLibrary library;
    return library;
}

CToastLibrary::~CToastLibrary()
{
    // Drops the uses still open at exit. The loop ends because a count above zero exists only
    // while bound.
    while (m_uses > 0)
        Release();
}

bool CToastLibrary::Bind(const char* programName)
{
    // Further calls only raise the count and ignore the name: after two successful calls the first
    // Release leaves the service bound.
    if (m_bound) {
        ++m_uses;
        return true;
    }
    // Without a session bus there is no service to ask, and asking would try to start a bus.
    if (!platform::HasSessionBus()) {
        QLOG_LINE(CString(u"No session bus: no desktop notification service"), 1);
        return false;
    }
    // The order matters: the notify functions are called only after LoadNotify has succeeded.
    // Release leaves libnotify initialised, so a later Bind may find it ready and must not
    // initialise it again.
    if (FAILED(LoadNotify()) || (!notify_is_initted() && !notify_init(programName)))
        return false;
    // The service is asked once: without a session bus or a service this fails at once, and the
    // program uses its balloons for the rest of the run.
    char* name = nullptr;
    if (!notify_get_server_info(&name, nullptr, nullptr, nullptr)) {
        QLOG_LINE(CString(u"No desktop notification service"), 2);
        return false;
    }
    QLOG_LINE(CString(u"Notification service ") + CString(platform::Utf8ToUtf16(name ? name : "").c_str()), 0);
    g_free(name);
    m_appName = programName;
    m_bound = true;
    m_uses = 1;
    return true;
}

void CToastLibrary::Release()
{
    // The bound test comes first, so a surplus Release cannot push the count below zero.
    if (!m_bound || --m_uses > 0)
        return;
    for (auto& [note, group] : m_shown) {
        // Disconnected before the reference is dropped, so that a notification kept alive
        // elsewhere can no longer call into this object.
        g_signal_handlers_disconnect_by_data(note, this);
        g_object_unref(note);
    }
    m_shown.clear();
    m_bound = false;
    m_initialised = false;
    m_onActivated = nullptr;
}

HRESULT CToastLibrary::InitializeWinRT(const CString& programName, const CString& appId)
{
    if (!m_bound)
        return E_UNEXPECTED;
    m_appName = platform::Utf16ToUtf8(programName.GetString());
    notify_set_app_name(m_appName.c_str());
    QLOG_LINE(CString(u"Notifications as ") + appId, 2);
    m_initialised = true;
    return S_OK;
}

HRESULT CToastLibrary::ShowSyncQueryNotification(const CString& tag, const CString& title, const CString& text)
{
    return Show("sync", tag, title, text);
}

HRESULT CToastLibrary::ShowUpdateQueryNotification(const CString& tag, const CString& title, const CString& text)
{
    return Show("update", tag, title, text);
}

HRESULT CToastLibrary::ShowSimpleNotification(HWND, const CString&, const CString& title, const CString& location,
                                              const CString& timeRange)
{
    CString text = location;
    // The line break goes in only between two filled parts: with an empty location the text is the
    // time range alone.
    if (!text.IsEmpty() && !timeRange.IsEmpty())
        text += u"\n";
    text += timeRange;
    return Show("reminder", u"qrvn", title, text, false);
}

HRESULT CToastLibrary::Show(const char* group, const CString& tag, const CString& title, const CString& text,
                            bool clickable)
{
    if (!m_bound)
        return E_UNEXPECTED;
    NotifyNotification* note = notify_notification_new(platform::Utf16ToUtf8(title.GetString()).c_str(),
                                                       platform::Utf16ToUtf8(text.GetString()).c_str(), nullptr);
    notify_notification_set_app_name(note, m_appName.c_str());
    notify_notification_set_category(note, platform::Utf16ToUtf8(tag.GetString()).c_str());
    notify_notification_set_timeout(note, kToastTimeoutMs);
    // A click on the body is the service's "default" action.
    if (clickable)
        notify_notification_add_action(note, "default", "Click here for details.", OnDefaultAction, this, nullptr);
    // Connected before the notification is shown, so an early close is not missed.
    g_signal_connect(note, "closed", G_CALLBACK(OnClosed), this);
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
        // It has not entered m_shown yet, so nothing else would drop this reference.
        g_signal_handlers_disconnect_by_data(note, this);
        g_object_unref(note);
        return LoggedFailure(error, "A notification");
    }
    // Kept until the service closes it or its group is cleared: its click arrives as a signal to it.
    m_shown.emplace(note, group);
    return S_OK;
}

HRESULT CToastLibrary::ClearNotificationsByGroup(const CString& group)
{
    if (!m_bound)
        return E_UNEXPECTED;
    const std::string wanted = platform::Utf16ToUtf8(group.GetString());
    HRESULT result = S_OK;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->second != wanted) {
            ++it;
            continue;
        }
        auto* note = static_cast<NotifyNotification*>(it->first);
        GError* error = nullptr;
        // A failed close does not stop the loop, and the entry is removed all the same. With
        // several failures the last one's code is returned.
        if (!notify_notification_close(note, &error))
            result = LoggedFailure(error, "Closing a notification");
        g_signal_handlers_disconnect_by_data(note, this);
        g_object_unref(note);
        it = m_shown.erase(it);
    }
    return result;
}

void CToastLibrary::Activated(void* notification)
{
    auto it = m_shown.find(notification);
    if (it == m_shown.end())
        return;
    // A copy, because the handler may clear this very group and so erase the entry the iterator
    // points to.
    const CString group(platform::Utf8ToUtf16(it->second).c_str());
    if (m_onActivated)
        m_onActivated(group);
}

void CToastLibrary::Closed(void* notification)
{
    auto it = m_shown.find(notification);
    // An unknown notification has already had its reference dropped; going on would drop it twice.
    if (it == m_shown.end())
        return;
    g_signal_handlers_disconnect_by_data(notification, this);
    g_object_unref(notification);
    m_shown.erase(it);
}
