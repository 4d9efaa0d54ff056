// Old spellings of result codes, kept while code written against them is brought over to the
// names of ResultCodes.inc. Use the table's names; these go once nothing uses them.
#pragma once

#include "core/log/ResultCodes.h"

[[deprecated("use QRVN_E_DB_ERROR_SHOWN")]] constexpr HRESULT kItemManConnectionNotRestored = QRVN_E_DB_ERROR_SHOWN; // was in itemman/CItemObjMan.h
[[deprecated("use QRVN_E_MESSAGE_SHOWN")]] constexpr HRESULT kItemManOpenCancelled = QRVN_E_MESSAGE_SHOWN; // was in itemman/CItemObjMan.h
[[deprecated("use QRVN_E_OUT_OF_RESOURCES")]] constexpr HRESULT kItemManTimersFailed = QRVN_E_OUT_OF_RESOURCES; // was in itemman/CItemObjMan.h
[[deprecated("use QRVN_E_DB_VERSION_OLDER")]] constexpr HRESULT kItemManOlderDatabase = QRVN_E_DB_VERSION_OLDER; // was in itemman/CItemObjMan.h
[[deprecated("use QRVN_E_DB_ERROR_SHOWN")]] constexpr HRESULT kDbErrorShown = QRVN_E_DB_ERROR_SHOWN; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_LOGIN_UNDEFINED")]] constexpr HRESULT kDbLoginRefusedShown = QRVN_E_DB_LOGIN_UNDEFINED; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_MODULE_MISSING")]] constexpr HRESULT kDbIncompatibleVersion = QRVN_E_MODULE_MISSING; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_PASSWORD_NEEDED")]] constexpr HRESULT kDbMissingCryptKey = QRVN_E_PASSWORD_NEEDED; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_PASSWORD_REFUSED")]] constexpr HRESULT kDbCryptKeyRefused = QRVN_E_PASSWORD_REFUSED; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_LIBRARY_VERSION")]] constexpr HRESULT kDbLibraryVersionMismatch = QRVN_E_DB_LIBRARY_VERSION; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_EVENTS_NOT_REGISTERED")]] constexpr HRESULT kDbEventsNotRegistered = QRVN_E_EVENTS_NOT_REGISTERED; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_SAME_USER_SIGNED_ON")]] constexpr HRESULT kDbSameUserSignedOn = QRVN_E_DB_SAME_USER_SIGNED_ON; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_SHUTDOWN")]] constexpr HRESULT kDbShutdownAnnounced = QRVN_E_DB_SHUTDOWN; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_CANCELLED")]] constexpr HRESULT kDbSaveDeclined = QRVN_E_CANCELLED; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_INTEGRITY")]] constexpr HRESULT kDbNoDeletedItemsFolder = QRVN_E_DB_INTEGRITY; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_ITEM_WITHOUT_USERS")]] constexpr HRESULT kDbItemWithoutUsers = QRVN_E_ITEM_WITHOUT_USERS; // was in dbman/CDbManager.h
[[deprecated("use QRVN_E_DB_IN_USE")]] constexpr HRESULT kDbInUse = QRVN_E_DB_IN_USE; // was in dbman/CDbManagerBase.h
[[deprecated("use QRVN_E_TEMPLATE_PATH_EMPTY")]] constexpr HRESULT kDbTemplatePathEmpty = QRVN_E_TEMPLATE_PATH_EMPTY; // was in dbtools/TemplateDatabase.h
[[deprecated("use QRVN_E_MODULE_MISSING")]] constexpr HRESULT kDbTemplateMissing = QRVN_E_MODULE_MISSING; // was in dbtools/TemplateDatabase.h
[[deprecated("use QRVN_E_DB_ERROR_SHOWN")]] constexpr HRESULT kDbTemplateNotAttached = QRVN_E_DB_ERROR_SHOWN; // was in dbtools/TemplateDatabase.h
[[deprecated("use QRVN_E_DB_FILE_ERROR")]] constexpr HRESULT kDbUpgradeNotOlder = QRVN_E_DB_FILE_ERROR; // was in dbtools/UpdateDatabase.h
[[deprecated("use QRVN_E_TOO_MANY_USERS")]] constexpr HRESULT kDbTooManyUsers = QRVN_E_TOO_MANY_USERS; // was in dbtools/DbScriptsAdmin.h
[[deprecated("use QRVN_E_DB_ERROR_SHOWN")]] constexpr HRESULT kDbRestoreFailedAndShown = QRVN_E_DB_ERROR_SHOWN; // was in dbtools/RestoreDatabase.h
[[deprecated("use QRVN_E_ITEMS_REFUSED")]] constexpr HRESULT kItemRefused = QRVN_E_ITEMS_REFUSED; // was in items/ItemOperationChecks.h
[[deprecated("use QRVN_E_ICAL_LIBRARY_MISSING")]] constexpr HRESULT kICalLibraryMissing = QRVN_E_ICAL_LIBRARY_MISSING; // was in exchange/ExportData.h
[[deprecated("use QRVN_E_VCARD_LIBRARY_MISSING")]] constexpr HRESULT kVCardLibraryMissing = QRVN_E_VCARD_LIBRARY_MISSING; // was in exchange/ExportData.h
[[deprecated("use QRVN_E_REPLY_NOT_JSON")]] constexpr HRESULT kGoogleReplyNotJson = QRVN_E_REPLY_NOT_JSON; // was in online/GoogleErrorReply.h
[[deprecated("use QRVN_E_GOOGLE_GRANT_NEEDED")]] constexpr HRESULT kGoogleGrantNeeded = QRVN_E_GOOGLE_GRANT_NEEDED; // was in online/CServiceGCal.h
[[deprecated("use QRVN_E_DB_FILE_ERROR")]] constexpr HRESULT kBlobFileError = QRVN_E_DB_FILE_ERROR; // was in db/CBlobData.h
[[deprecated("use QRVN_E_OUT_OF_RESOURCES")]] constexpr HRESULT kDbIdentityTextLength = QRVN_E_OUT_OF_RESOURCES; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_INTERNAL")]] constexpr HRESULT kDbIdentityUnreadable = QRVN_E_INTERNAL; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_ENCIPHER_FAILED")]] constexpr HRESULT kDbIdentityBuildCipher = QRVN_E_ENCIPHER_FAILED; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_DECIPHER_FAILED")]] constexpr HRESULT kDbIdentityReadCipher = QRVN_E_DECIPHER_FAILED; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_DB_VERSION_OLDER")]] constexpr HRESULT kDbVersionOlder = QRVN_E_DB_VERSION_OLDER; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_DB_VERSION_NEWER")]] constexpr HRESULT kDbVersionNewer = QRVN_E_DB_VERSION_NEWER; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_DB_UPGRADE_UNFINISHED")]] constexpr HRESULT kDbVersionUpgradeUnfinished = QRVN_E_DB_UPGRADE_UNFINISHED; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_DB_INTEGRITY")]] constexpr HRESULT kDbIntegrityProblem = QRVN_E_DB_INTEGRITY; // was in db/DatabaseIdentity.h
[[deprecated("use QRVN_E_NOT_IMPLEMENTED")]] constexpr HRESULT kDbNoPasswordToRemove = QRVN_E_NOT_IMPLEMENTED; // was in db/DatabasePassword.h
[[deprecated("use QRVN_E_NOT_IMPLEMENTED")]] constexpr HRESULT kDbProtocolNotAvailable = QRVN_E_NOT_IMPLEMENTED; // was in db/ConnectionStrings.h
[[deprecated("use QRVN_E_NAME_EXISTS")]] constexpr HRESULT kDbNameTaken = QRVN_E_NAME_EXISTS; // was in procs/DbNameTaken.h
[[deprecated("use QRVN_E_CATEGORY_GONE")]] constexpr HRESULT kDbCategoryDeleted = QRVN_E_CATEGORY_GONE; // was in procs/DbScriptsBase.h
[[deprecated("use QRVN_E_RECORD_BUSY")]] constexpr HRESULT kDbItemBusy = QRVN_E_RECORD_BUSY; // was in procs/DbScriptsItemSave.h
[[deprecated("use QRVN_E_ITEM_GONE")]] constexpr HRESULT kDbItemGone = QRVN_E_ITEM_GONE; // was in procs/DbScriptsItemSave.h
[[deprecated("use QRVN_E_ITEM_DELETED")]] constexpr HRESULT kDbItemDeleted = QRVN_E_ITEM_DELETED; // was in procs/DbScriptsItemSave.h
[[deprecated("use QRVN_E_ITEM_CHANGED_ELSEWHERE")]] constexpr HRESULT kDbItemChangedMeanwhile = QRVN_E_ITEM_CHANGED_ELSEWHERE; // was in procs/DbScriptsItemSave.h
[[deprecated("use QRVN_E_NO_MODIFY_PERMISSION")]] constexpr HRESULT kDbTransferNotPermitted = QRVN_E_NO_MODIFY_PERMISSION; // was in procs/DbItemTransfer.h
[[deprecated("use QRVN_E_INVALID_DATA")]] constexpr HRESULT kDbTransferInvalid = QRVN_E_INVALID_DATA; // was in procs/DbItemTransfer.h
[[deprecated("use QRVN_E_ITEM_GONE")]] constexpr HRESULT kDbSettingsMissing = QRVN_E_ITEM_GONE; // was in procs/UserSettingsRows.h
[[deprecated("use QRVN_E_PROC_DUPLICATE_NAME")]] constexpr HRESULT kDbDuplicateName = QRVN_E_PROC_DUPLICATE_NAME; // was in procs/DbFolders.h
[[deprecated("use QRVN_E_PROXY_INCOMPLETE")]] constexpr HRESULT kProxyIncomplete = QRVN_E_PROXY_INCOMPLETE; // was in core/paths/SyncSupport.h
