// DbNameTaken: how the statement functions report a name that is already taken. The engine refuses a
// second row with the same unique key (isc_unique_key_violation); some procedures refuse it with an
// exception of their own. Either way the caller receives 0x800405C6 ("The name already exists.").
#pragma once

#include "db/CDbDataBase.h"
#include "db/DbCallFrame.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <initializer_list>

constexpr HRESULT kDbStatusUniqueKeyViolation = 335544665; // 0x14000259

// Runs call, which executes one statement on the connection. A failure whose code (CDbStatus::GetCode)
// is one of takenCodes is an answer, not a fault: the engine's entry is kept out of the log, one entry of
// QRVN_E_NAME_EXISTS (with the engine's text as details) is written at the site, and a new CDbStatus* carrying
// QRVN_E_NAME_EXISTS is thrown, with that code tolerated when tolerateInThrown is set (the catcher then does
// not log it again). Every other failure leaves call unchanged.
void RunRefusingTakenName(CDbDataBase* db, std::initializer_list<HRESULT> takenCodes, bool tolerateInThrown,
                          const std::function<void()>& call, DbCallSite site);
