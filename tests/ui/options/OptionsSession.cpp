/*
 * Plays the program's part for the options dialog under test, keeping a hot key table that tests
 * may fill beforehand, trading a fixed code for tokens instead of opening a browser, and handing
 * over the recorded message boxes.
 */
#include "ui/options/OptionsSession.h"

#include "itemman/CItemObjMan.h"
#include "online/CServiceGCal.h"
#include "platform/window/MessageBoxPresenter.h"

namespace optionstest {

BOOL RecordingOptionsHost::UpdateHotKey(int id, WORD value)
{
    hotKeyCalls.emplace_back(id, value);
    WORD& entry = registered[id];
    // A value the entry already has succeeds without a look at heldElsewhere; a refused one leaves
    // the old entry.
    if (value != 0 && value != entry) {
        if (heldElsewhere.count(value))
            return FALSE;
        entry = value;
    } else if (value == 0) {
        entry = 0;
    }
    return TRUE;
}

int RecordingOptionsHost::RunAuthorization(CServiceGCal& service, HWND)
{
    ++authorizations;
    const HRESULT hr = service.ExchangeAuthorizationCode(CStringA(authorizationCode.c_str()), "http://127.0.0.1:8888");
    return hr == S_OK ? IDOK : IDCANCEL;
}

OptionsSession::OptionsSession()
{
    host.options.Load();
}

OptionsSession::~OptionsSession() = default;

std::vector<CString> OptionsSession::TakeBoxes()
{
    std::vector<CString> texts;
    for (const MessageBoxRequest& box : env.Boxes().Boxes())
        texts.push_back(box.text);
    env.Boxes().Clear();
    return texts;
}

} // namespace optionstest
