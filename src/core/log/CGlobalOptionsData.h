// CGlobalOptionsData: the program-wide options of the user's profile (sections "Common", "Edit",
// "Sync" and "Items"), read once at start-up with their ranges applied, and a few run-time values that
// are not options. One instance exists, the application's; Load publishes the values the layers below
// read as the options snapshot (CoreOptions.h), so worker threads never read a field another thread
// writes. The options pages write a key, the field and a new snapshot together.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <memory>

class CTimeZoneInfoStorage;

class QRVN_CORE_EXPORT CGlobalOptionsData {
public:
    CGlobalOptionsData();
    virtual ~CGlobalOptionsData();
    CGlobalOptionsData(const CGlobalOptionsData&) = delete;
    CGlobalOptionsData& operator=(const CGlobalOptionsData&) = delete;

    // Reads every key (a missing one gives its default), applies the ranges, decides right to left,
    // loads the time-zone list and publishes the options snapshot.
    void Load();
    // The snapshot of the fields as they are now (the options pages call it after a change).
    void PublishCoreOptions() const;

    // Run-time values, not options.
    BYTE m_updateCheckState = 0xFE;   // the HTTP library's start-up result; 0 allows update checks
    BYTE m_navigationBarFlags[2] = {1, 1};
    BYTE m_sessionState = 0;
    BYTE m_navigationState = 0xFF;
    BYTE m_bufferedPaintReady = 0;

    // "Common" and the other sections, in the profile's order; names follow the keys' meaning.
    bool m_singleClickTray = true;            // SCT
    BYTE m_noteFontSize = 10;                 // Edit/NFT, 6..72
    BYTE m_doubleClickOpensDay = 1;           // ODD
    BYTE m_ode = 1;
    BYTE m_drp = 1;                           // 0..3
    BYTE m_syncResultNotice = 1;              // DSB
    BYTE m_overdueTasksToday = 1;             // MOT
    BYTE m_stc = 1;
    BYTE m_tooltipsInViews = 1;               // TFV
    BYTE m_tooltipsInTables = 1;              // TFT
    BYTE m_newEventAvailability = 1;          // NSF
    bool m_cra = true;
    bool m_cro = true;
    BYTE m_u3l = 1;
    BYTE m_stsd = 1;
    BYTE m_durationsInYears = 1;              // ALA
    BYTE m_logging = 1;                       // Log
    BYTE m_lcs = 1;
    BYTE m_fde = 1;
    BYTE m_syncAfterChanges = 1;              // GFSA
    BYTE m_sts = 0;
    WORD m_locationListLength = 100;          // LLL, low 8 bits
    BYTE m_slt = 1;
    BYTE m_slf = 1;
    BYTE m_spr = 1;
    BYTE m_keepNewLocations = 1;              // ANL
    BYTE m_ura = 1;
    BYTE m_urs = 1;
    BYTE m_urd = 1;
    BYTE m_dct = 0;
    BYTE m_dwl = 0;
    BYTE m_minimizeToTray = 0;                // MMT
    BYTE m_closeToTray = 1;                   // MCT
    BYTE m_emptyDeletedOnExit = 0;            // ETM
    BYTE m_askBeforeMoving = 0;               // ASQM
    BYTE m_askBeforeDeleting = 1;             // ASQD
    BYTE m_sln = 1;
    BYTE m_attachmentView = 1;                // Items/AV, 0..3
    BYTE m_ribbonTooltips = 0;                // RBT, 0..2
    BYTE m_sbt = 1;
    BYTE m_scd = 0;
    BYTE m_ipm = 2;
    BYTE m_mcn = 0;
    int m_tooltipTimeMs = 10000;              // TTVP: 0, or 5000 and more
    CString m_noteFontName;                   // Edit/NFN, at most 31 characters
    BYTE m_fileAsFormat = 0;                  // FFA
    BYTE m_reg = 0;
    BYTE m_fontQuality = 5;                   // CFQ: 5 ClearType, 6 ClearType natural
    bool m_rightToLeft = false;               // RTL
    BYTE m_lwrt = 0;
    BYTE m_spellChecking = 1;                 // CST
    BYTE m_csl = 0;
    int m_connectionProtocol = 4;             // always 4: the database file path alone
    int m_serverPort = 16040;
    int m_maxAttachmentBytes = 10 * 1048576;  // Items/AM in megabytes, 1..256
    int m_defaultEventMinutes = 30;           // DD, 1..720
    int m_defaultReminderMinutes = 15;        // DR, -1 (none)..527040
    int m_defaultSnoozeMinutes = 15;          // DS, 1..527040
    BYTE m_logCopies = 9;                     // LRM, 1..9
    BYTE m_logRotationHour = 3;               // LRH, 0..23
    BYTE m_syncDiagnosticMode = 0;            // Sync/SDM
    BYTE m_syncConnectionCheck = 1;           // Sync/SCIC
    BYTE m_recentCount = 6;                   // CRN, 1..12
    BYTE m_keepInsertedImageFormat = 0;       // IIM
    std::shared_ptr<CTimeZoneInfoStorage> m_timeZones;
    BYTE m_sessionNotifications = 1;          // UFUS

private:
    void LoadBytes();
    void LoadRanged();
    void DecideRightToLeft();
};

// The application's instance; null until the application sets it.
QRVN_CORE_EXPORT CGlobalOptionsData* GetGlobalOptionsData();
QRVN_CORE_EXPORT void SetGlobalOptionsData(CGlobalOptionsData* options);
