// DbScriptsServerReads: values and files of the database server's computer through the function
// library's procedures (RGETLONG, RGETTEXT, RGETFILE), and the user's synchronization permission. The
// calling frame of DbCallFrame.h: the caller's connection and open transaction, failures thrown.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

// RGETLONG: the 32-bit value of the server's registry (root 0 classes, 1 current user, 3 users, any
// other the local machine), or the default when it cannot be read; 0 for NULL.
int DbExec_RGETLONG(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath, const CString& valueName,
                    int defaultValue);
// RGETTEXT: the same for a text value.
CString DbExec_RGETTEXT(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath,
                        const CString& valueName, const CString& defaultText);
// RGETFILE: 0 with the file's bytes; 1 when the server gave no data, or an empty file (the buffer untouched).
HRESULT DbExec_RGETFILE(CDbDataBase* db, CDbTransaction* tr, const CString& fileName, std::vector<BYTE>& data);
// S_G_PERMISSION: F_ACCESS of the user and device type (0 when null).
int DbExec_S_G_PERMISSION(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType);
