/*
 * Reads the user's settings from the profile, brings them into their permitted ranges and hands a
 * selection to the core library. Load runs the whole sequence: plain byte options from a table,
 * options with their own limits, the layout direction, fixed connection values and the time zones.
 * Publishing comes last because it copies from the members filled before. Separately, a
 * process-wide pointer gives access to the current object; it does not own it.
 */
#include "core/log/CGlobalOptionsData.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/Profile.h"
#include "platform/base/LocaleInfo.h"

#include <atomic>
#include <string>

namespace {

constexpr const char16_t* kCommon = u"Common";
constexpr const char16_t* kEdit = u"Edit";
constexpr const char16_t* kSync = u"Sync";
constexpr const char16_t* kItems = u"Items";
// 366 days of 1440 minutes.
constexpr int kMaxReminderMinutes = 527040;   // a year
constexpr int kNoteFontNameLength = 31;
// The default for an entry that may be missing, distinct from a stored 0 or 1.
constexpr int kUndecided = -1;

std::atomic<CGlobalOptionsData*> g_options{nullptr};

int Read(const char16_t* section, const char16_t* key, int defaultValue)
{
    return int(GetProfileInt(section, key, defaultValue));
}

// A byte keeps the low 8 bits of what the profile holds (a stored 300 gives 44).
BYTE ReadByte(const char16_t* section, const char16_t* key, int defaultValue)
{
    return BYTE(Read(section, key, defaultValue));
}

// Ties a profile entry and its default to the member that receives it, so LoadBytes can fill all
// of them in one loop.
struct ByteOption {
    const char16_t* section;
    const char16_t* key;
    int defaultValue;
    BYTE CGlobalOptionsData::*field;
};

// Values from this table get no range check, only the cut to 8 bits: a stored -1 arrives as 255.
// An option with limits belongs in LoadRanged.
constexpr ByteOption kByteOptions[] = {
    {kCommon, u"ODD", 1, &CGlobalOptionsData::m_doubleClickOpensDay},
    {kCommon, u"ODE", 1, &CGlobalOptionsData::m_ode},
    {kCommon, u"DSB", 1, &CGlobalOptionsData::m_syncResultNotice},
    {kCommon, u"MOT", 1, &CGlobalOptionsData::m_overdueTasksToday},
    {kCommon, u"STC", 1, &CGlobalOptionsData::m_stc},
    {kCommon, u"TFV", 1, &CGlobalOptionsData::m_tooltipsInViews},
    {kCommon, u"TFT", 1, &CGlobalOptionsData::m_tooltipsInTables},
    {kCommon, u"NSF", 1, &CGlobalOptionsData::m_newEventAvailability},
    {kCommon, u"U3L", 1, &CGlobalOptionsData::m_u3l},
    {kCommon, u"STSD", 1, &CGlobalOptionsData::m_stsd},
    {kCommon, u"ALA", 1, &CGlobalOptionsData::m_durationsInYears},
    {kCommon, u"Log", 1, &CGlobalOptionsData::m_logging},
    {kCommon, u"LCS", 1, &CGlobalOptionsData::m_lcs},
    {kCommon, u"FDE", 1, &CGlobalOptionsData::m_fde},
    {kCommon, u"GFSA", 1, &CGlobalOptionsData::m_syncAfterChanges},
    {kCommon, u"STS", 0, &CGlobalOptionsData::m_sts},
    {kCommon, u"SLT", 1, &CGlobalOptionsData::m_slt},
    {kCommon, u"SLF", 1, &CGlobalOptionsData::m_slf},
    {kCommon, u"SPR", 1, &CGlobalOptionsData::m_spr},
    {kCommon, u"ANL", 1, &CGlobalOptionsData::m_keepNewLocations},
    {kCommon, u"URA", 1, &CGlobalOptionsData::m_ura},
    {kCommon, u"URS", 1, &CGlobalOptionsData::m_urs},
    {kCommon, u"URD", 1, &CGlobalOptionsData::m_urd},
    {kCommon, u"DCT", 0, &CGlobalOptionsData::m_dct},
    {kCommon, u"DWL", 0, &CGlobalOptionsData::m_dwl},
    {kCommon, u"MMT", 0, &CGlobalOptionsData::m_minimizeToTray},
    {kCommon, u"MCT", 1, &CGlobalOptionsData::m_closeToTray},
    {kCommon, u"ETM", 0, &CGlobalOptionsData::m_emptyDeletedOnExit},
    {kCommon, u"ASQM", 0, &CGlobalOptionsData::m_askBeforeMoving},
    {kCommon, u"ASQD", 1, &CGlobalOptionsData::m_askBeforeDeleting},
    {kCommon, u"SLN", 1, &CGlobalOptionsData::m_sln},
    {kCommon, u"SBT", 1, &CGlobalOptionsData::m_sbt},
    {kCommon, u"SCD", 0, &CGlobalOptionsData::m_scd},
    {kCommon, u"IPM", 2, &CGlobalOptionsData::m_ipm},
    {kCommon, u"MCN", 0, &CGlobalOptionsData::m_mcn},
    {kCommon, u"FFA", 0, &CGlobalOptionsData::m_fileAsFormat},
    {kCommon, u"REG", 0, &CGlobalOptionsData::m_reg},
    {kCommon, u"LWRT", 0, &CGlobalOptionsData::m_lwrt},
    {kCommon, u"CST", 1, &CGlobalOptionsData::m_spellChecking},
    {kCommon, u"CSL", 0, &CGlobalOptionsData::m_csl},
    {kSync, u"SDM", 0, &CGlobalOptionsData::m_syncDiagnosticMode},
    {kSync, u"SCIC", 1, &CGlobalOptionsData::m_syncConnectionCheck},
    {kCommon, u"IIM", 0, &CGlobalOptionsData::m_keepInsertedImageFormat},
    {kCommon, u"UFUS", 1, &CGlobalOptionsData::m_sessionNotifications},
};

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

CString EnglishLanguageName(LCID locale)
{
    // Zeroed, so the name is a terminated, empty text if the call writes nothing.
    char16_t name[256] = {};
    GetLocaleInfoW(locale, LOCALE_SENGLANGUAGE, name, 256);
    return CString(name);
}

} // namespace

CGlobalOptionsData::CGlobalOptionsData() = default;

CGlobalOptionsData::~CGlobalOptionsData()
{
    // Buffered painting needs no process-wide set-up here: the flag only says that it is ready.
    m_bufferedPaintReady = 0;
    // The exchange clears the global pointer only while it still names this object; a successor
    // that was already set stays. It needs a local variable because a failed exchange writes the
    // current pointer into it.
    CGlobalOptionsData* self = this;
    g_options.compare_exchange_strong(self, nullptr);
}

void CGlobalOptionsData::Load()
{
    // The default depends on the system's version class, but an entry in the profile takes
    // precedence.
    m_singleClickTray = Read(kCommon, u"SCT", GetWindowsVersionClass() >= 4 ? 1 : 0) != 0;
    m_cra = Read(kCommon, u"CRA", 1) != 0;
    m_cro = Read(kCommon, u"CRO", 1) != 0;
    LoadBytes();
    LoadRanged();
    DecideRightToLeft();
    // Protocol and port are set here and not read from the profile.
    m_connectionProtocol = 4;
    m_serverPort = 16040;
    // Filled before it is assigned, so m_timeZones never refers to a storage that is still
    // loading.
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    m_timeZones = zones;
    PublishCoreOptions();
}

void CGlobalOptionsData::LoadBytes()
{
    for (const ByteOption& option : kByteOptions)
        this->*option.field = ReadByte(option.section, option.key, option.defaultValue);
}

void CGlobalOptionsData::LoadRanged()
{
    const int fontSize = Read(kEdit, u"NFT", 10);
    // A size out of range falls back to 10 and not to the nearest limit: 80 gives 10, not 72. The
    // next option is treated the same way, with 1 as its fallback.
    m_noteFontSize = BYTE(fontSize >= 6 && fontSize <= 72 ? fontSize : 10);
    const int drp = Read(kCommon, u"DRP", 1);
    m_drp = BYTE(drp >= 0 && drp <= 3 ? drp : 1);
    // Only the low 8 bits count, although the member is wider: 300 gives 44 and 256 gives 0.
    m_locationListLength = WORD(Read(kCommon, u"LLL", 100) & 0xFF);
    m_attachmentView = BYTE(Clamp(Read(kItems, u"AV", 1), 0, 3));
    m_ribbonTooltips = BYTE(Clamp(Read(kCommon, u"RBT", 0), 0, 2));
    const int tooltipTime = Read(kCommon, u"TTVP", 10000);
    // Zero is kept as it is; other values below 5000, negative ones included, become 5000. There
    // is no upper limit.
    m_tooltipTimeMs = tooltipTime == 0 ? 0 : tooltipTime < 5000 ? 5000 : tooltipTime;
    m_noteFontName = GetProfileString(kEdit, u"NFN", u"Segoe UI").Left(kNoteFontNameLength);
    const int fontQuality = Read(kCommon, u"CFQ", 0);
    // Zero, also the value of a missing entry, selects 5; anything else is held to 1 to 6, so 9
    // gives 6. Only a choice from the profile is logged.
    m_fontQuality = BYTE(fontQuality == 0 ? 5 : Clamp(fontQuality, 1, 6));
    if (fontQuality != 0)
        QLOG_LINE(CString(std::to_string(m_fontQuality).c_str()), 0);
    // Megabytes to bytes, 10 giving 10485760. Clamping before the multiplication keeps the product
    // within an int: the largest is 268435456.
    m_maxAttachmentBytes = Clamp(Read(kItems, u"AM", 10), 1, 256) * 1048576;
    const int duration = Read(kCommon, u"DD", 30);
    // Zero becomes the shortest duration, 1, while a negative value becomes the longest, 720, just
    // like one that is too large. The snooze time below follows the same pattern with its own
    // maximum.
    m_defaultEventMinutes = duration == 0 ? 1 : duration < 0 || duration > 720 ? 720 : duration;
    // Here -1 is a permitted value and is kept; lower ones are raised to it.
    m_defaultReminderMinutes = Clamp(Read(kCommon, u"DR", 15), -1, kMaxReminderMinutes);
    const int snooze = Read(kCommon, u"DS", 15);
    m_defaultSnoozeMinutes = snooze == 0 ? 1 : snooze < 0 || snooze > kMaxReminderMinutes ? kMaxReminderMinutes : snooze;
    m_logCopies = BYTE(Clamp(Read(kCommon, u"LRM", 9), 1, 9));
    m_logRotationHour = BYTE(Clamp(Read(kCommon, u"LRH", 3), 0, 23));
    m_recentCount = BYTE(Clamp(Read(kCommon, u"CRN", 6), 1, 12));
}

// Right to left only where the system's language is written that way and the user did not decide.
void CGlobalOptionsData::DecideRightToLeft()
{
    const int stored = Read(kCommon, u"RTL", kUndecided);
    if (stored != kUndecided) {
        // Any stored value other than 1 and -1 means left to right; a stored -1 counts as
        // undecided.
        m_rightToLeft = stored == 1;
        return;
    }
    // The user's language is only logged; the decision rests on the system's language.
    QLOG_LINE(EnglishLanguageName(LOCALE_USER_DEFAULT), 0);
    const CString systemLanguage = EnglishLanguageName(LOCALE_SYSTEM_DEFAULT);
    QLOG_LINE(systemLanguage, 0);
    m_rightToLeft = systemLanguage.CompareNoCase(u"Hebrew") == 0;
}

// Works on a copy of the current core options: fields not set here keep their values, and the
// object in use is not altered. The final call needs its leading colons, since this method's name
// hides the global function.
void CGlobalOptionsData::PublishCoreOptions() const
{
    auto options = std::make_shared<CCoreOptions>(*GetCoreOptions());
    options->rightToLeftLayout = m_rightToLeft;
    options->agesAsYears = m_durationsInYears != 0;
    options->defaultSnoozeMinutes = m_defaultSnoozeMinutes;
    options->overdueTasksOnToday = m_overdueTasksToday != 0;
    options->tasksFromStartToDue = m_stsd != 0;
    options->recentLocationsMax = m_locationListLength;
    options->sortLocationLists = m_sln != 0;
    options->fileAsOrder = m_fileAsFormat;
    options->dbConnectionProtocol = m_connectionProtocol;
    options->dbPort = m_serverPort;
    options->logCopies = m_logCopies;
    options->keepProtectedCopyOnPassword = m_fde != 0;
    options->defaultEventDurationMinutes = m_defaultEventMinutes;
    options->defaultReminderMinutes = m_defaultReminderMinutes;
    options->fontQuality = m_fontQuality;
    options->systemColorDialog = m_scd != 0;
    // Without zones of its own, as before Load, the object leaves those already in the core
    // options in place.
    if (m_timeZones)
        options->timeZones = m_timeZones;
    ::PublishCoreOptions(options);
}

// Null until an object has been set, and again after the current one is destroyed.
CGlobalOptionsData* GetGlobalOptionsData()
{
    return g_options.load();
}

// The previous object is not deleted, and the caller keeps ownership of the new one.
void SetGlobalOptionsData(CGlobalOptionsData* options)
{
    g_options.store(options);
}
