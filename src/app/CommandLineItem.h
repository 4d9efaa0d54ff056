// CommandLineItem: carries out a command-line item in the running program (the item of its own start,
// or one a later start handed over): an iCalendar or vCard file to import into the default folders,
// or an internet calendar to subscribe to, each after the user said Yes. The windows and the database
// session are reached through a host that the user interface gives; everything else is decided here.
#pragma once

#include "app/LibraryExport.h"
#include "core/text/UrlEncoding.h" // WebcalToHttp
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CInternetCalendarFoldersStorage;

class QRVN_APP_EXPORT ICommandLineItemHost {
public:
    virtual ~ICommandLineItemHost() = default;
    virtual bool MainWindowExists() = 0;
    // Connected to the database with the right to write.
    virtual bool HasWritableSession() = 0;
    // Restores, shows and raises the main window, or creates it.
    virtual void BringUpMainWindow() = 0;
    // kind 2 iCalendar, 3 vCard, into the default folders.
    virtual HRESULT ImportFile(int kind, const CString& path) = 0;
    virtual HRESULT EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions) = 0;
    virtual void SubscribeToInternetCalendar(const CString& url) = 0;
};

// Nothing is returned: every refusal and failure is logged (and shown where the user must know).
QRVN_APP_EXPORT void OpenCommandLineItem(ICommandLineItemHost& host, int mode, const CString& path);
