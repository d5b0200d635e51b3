// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncNotifications.h"

// The header must stay included here: its extern declarations give these constants external
// linkage, which a const at namespace scope would otherwise lack, and other sources could not link
// to them. In this group each string equals its constant's name.
const QString BRWSyncMasterDidAddService = QStringLiteral("BRWSyncMasterDidAddService");
const QString BRWSyncMasterDidRemoveService = QStringLiteral("BRWSyncMasterDidRemoveService");
const QString BRWSyncMasterDidConnectToService = QStringLiteral("BRWSyncMasterDidConnectToService");
const QString BRWSyncMasterDidBeginExchange = QStringLiteral("BRWSyncMasterDidBeginExchange");
const QString BRWSyncMasterDidFinish = QStringLiteral("BRWSyncMasterDidFinish");
const QString BRWSyncMasterDidError = QStringLiteral("BRWSyncMasterDidError");
const QString BRWSyncMasterDidAbort = QStringLiteral("BRWSyncMasterDidAbort");
const QString BRWSyncMasterDidChangeStatus = QStringLiteral("BRWSyncMasterDidChangeStatus");
const QString BRWSyncMasterServiceKey = QStringLiteral("BRWSyncMasterServiceKey");
const QString BRWSyncMasterStatus = QStringLiteral("BRWSyncMasterStatus");

// From here to BRWSyncSlaveStatus the name and the string differ: BRWSyncSlaveDidConnect holds
// "BRWSyncClientDidConnect". An observer that spells out the string instead of using the constant
// must use the Client form.
const QString BRWSyncSlaveDidConnect = QStringLiteral("BRWSyncClientDidConnect");
const QString BRWSyncSlaveDidFinish = QStringLiteral("BRWSyncClientDidFinish");
const QString BRWSyncSlaveDidAbort = QStringLiteral("BRWSyncClientDidAbort");
const QString BRWSyncSlaveDidError = QStringLiteral("BRWSyncClientDidError");
const QString BRWSyncSlaveDidChangeStatus = QStringLiteral("BRWSyncClientDidChangeStatus");
const QString BRWSyncSlaveStatus = QStringLiteral("BRWSyncClientStatus");
const QString BRWSyncFailureReason = QStringLiteral("BRWSyncFailureReason");
const QString BRWSyncPartnerInfo = QStringLiteral("BRWSyncPartnerInfo");
