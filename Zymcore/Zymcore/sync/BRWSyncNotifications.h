// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The exported notifications of the sync service and their user-information keys. The listening
// side's names keep their historical string values ("BRWSyncClient..."), which the application
// and its tables observe.
extern const QString BRWSyncMasterDidAddService;
extern const QString BRWSyncMasterDidRemoveService;
extern const QString BRWSyncMasterDidConnectToService;
extern const QString BRWSyncMasterDidBeginExchange;
extern const QString BRWSyncMasterDidFinish;
extern const QString BRWSyncMasterDidError;
extern const QString BRWSyncMasterDidAbort;
extern const QString BRWSyncMasterDidChangeStatus;
extern const QString BRWSyncMasterServiceKey;
extern const QString BRWSyncMasterStatus;

extern const QString BRWSyncSlaveDidConnect;
extern const QString BRWSyncSlaveDidFinish;
extern const QString BRWSyncSlaveDidAbort;
extern const QString BRWSyncSlaveDidError;
extern const QString BRWSyncSlaveDidChangeStatus;
extern const QString BRWSyncSlaveStatus;

// In the user information of BRWSyncMasterDidAbort and BRWSyncSlaveDidAbort when the exchange
// failed (the partner broke the protocol, or the final save failed) rather than being stopped:
// the reason as text. Everything of the exchange has been rolled back by then.
extern const QString BRWSyncFailureReason;
// In the user information of BRWSyncSlaveDidConnect: the partner's device information as it sent
// it ("UUID", "CFBundleIdentifier", ...), by which the application finds the partner's name
// among the services it lists.
extern const QString BRWSyncPartnerInfo;
