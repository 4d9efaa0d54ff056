// MessageBoxPresenter: the one place where message boxes and warning beeps meet the screen.
// MessageBoxW, MessageBeep and the program's own message dialog all hand their request to the
// installed presenter. The default presenter has no display: it shows nothing and answers the way
// closing the box would (see DefaultMessageBoxAnswer), so a program without a screen never
// proceeds with something the user did not choose. A display backend installs its own presenter;
// tests install CScriptedMessageBoxPresenter, which records every box and beep and answers from a
// script.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Buttons (the low four bits of a box type).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_USERICON = 0x00000080;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button, modality and other options.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_NOFOCUS = 0x00008000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;
constexpr UINT MB_SERVICE_NOTIFICATION = 0x00200000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_MODEMASK = 0x00003000;
constexpr UINT MB_MISCMASK = 0x0000C000;
// MessageBeep's plain beep.
constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFF;

// Answers (they double as the standard dialog button ids).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Which window a request asks for: the system's message box, or the program's own message dialog
// (the one that offers the three-button and cancel forms).
enum class MessageBoxKind { System, ProgramDialog };

struct QRVN_PLATFORM_EXPORT MessageBoxRequest {
    MessageBoxKind kind = MessageBoxKind::System;
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
};

class QRVN_PLATFORM_EXPORT IMessageBoxPresenter {
public:
    virtual ~IMessageBoxPresenter() = default;
    // Shows the box modally and returns the id of the button chosen (IDOK, IDYES, ...).
    virtual int Show(const MessageBoxRequest& request) = 0;
    // Plays the sound of a box type (MB_ICONERROR, ...) or MB_SIMPLEBEEP.
    virtual void Beep(UINT type) = 0;
};

// The answer of a box nobody sees: the button that closing the box gives (OK, Cancel), No for
// Yes/No, Abort for Abort/Retry/Ignore (never Retry: with nobody to fix the cause it would loop).
QRVN_PLATFORM_EXPORT int DefaultMessageBoxAnswer(UINT type);

// Installs a presenter for the whole process and returns the one it replaces (null for the
// default presenter); null puts the default presenter back. The caller keeps ownership and keeps
// the presenter alive while it is installed.
QRVN_PLATFORM_EXPORT IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* presenter);
QRVN_PLATFORM_EXPORT IMessageBoxPresenter& GetMessageBoxPresenter();

// The system's message box. A null caption gives "Error", as the original system does.
QRVN_PLATFORM_EXPORT int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
QRVN_PLATFORM_EXPORT BOOL MessageBeep(UINT type);
// The program's own message dialog (owner, text, caption, box type), shown modally; returns the
// button id. It is a window of the user interface; until that exists it is presented here.
QRVN_PLATFORM_EXPORT int ShowProgramMessageDialog(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// A presenter for tests: records every box and beep; answers with the queued replies in order,
// then with DefaultMessageBoxAnswer. onShow, when set, runs while the box is "up" (to observe
// state at that moment) and its result, when non-zero, is the answer.
class QRVN_PLATFORM_EXPORT CScriptedMessageBoxPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override;
    void Beep(UINT type) override;

    void QueueReply(int id);
    std::vector<MessageBoxRequest> Boxes() const;
    std::vector<UINT> Beeps() const;
    void Clear();

    std::function<int(const MessageBoxRequest&)> onShow;

private:
    mutable std::mutex m_lock;
    std::deque<int> m_replies;
    std::vector<MessageBoxRequest> m_boxes;
    std::vector<UINT> m_beeps;
};

// Installs a presenter for the lifetime of the object and restores the previous one.
class QRVN_PLATFORM_EXPORT CScopedMessageBoxPresenter {
public:
    explicit CScopedMessageBoxPresenter(IMessageBoxPresenter& presenter)
        : m_previous(SetMessageBoxPresenter(&presenter)) {}
    ~CScopedMessageBoxPresenter() { SetMessageBoxPresenter(m_previous); }
    CScopedMessageBoxPresenter(const CScopedMessageBoxPresenter&) = delete;
    CScopedMessageBoxPresenter& operator=(const CScopedMessageBoxPresenter&) = delete;

private:
    IMessageBoxPresenter* m_previous;
};
