// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// What NetworkManager knows about the wireless network, asked over the system D-Bus: whether Wi-Fi
// is switched on, and whether a wireless connection is up. No answer (no system bus, no
// NetworkManager, a timeout) is std::nullopt, so the caller can tell "off" from "unknown".
class BRWWirelessState
{
public:
    BRWWirelessState() = delete;

    static std::optional<bool> wirelessEnabled();
    static std::optional<bool> wirelessConnected();
};
