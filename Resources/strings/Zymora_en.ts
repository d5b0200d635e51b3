<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!-- The English string table. Keys are the English texts used in the code; an entry here only
     where the shown English differs from its key (wording adapted to Linux desktops). Other
     languages go beside it as Zymora_<language>.ts and are built and embedded automatically. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Zymora</name>
    <message>
        <source>Zymora requires Location Services to detect nearby WiFi hotspots. To enable Location Services, open the Security pane of System Preferences, select the Privacy tab, and select the Enable Location Services setting.</source>
        <translation>Zymora uses your desktop&apos;s location service to find where you are. Make sure a location service (such as GeoClue) is installed and that location services are switched on in the privacy settings of your desktop.</translation>
    </message>
    <message>
        <source>Zymora requires AirPort to locate nearby WiFi hotspots. To enable AirPort, open the Network pane of System Preferences, choose a location with an active AirPort service and click Apply, select the AirPort service, and turn AirPort on.</source>
        <translation>Zymora uses nearby WiFi networks to find where you are. To switch WiFi on, open the network settings of your desktop and turn WiFi on.</translation>
    </message>
    <message>
        <source>Cannot find your location because AirPort is not connected.</source>
        <translation>Cannot find your location because WiFi is not connected.</translation>
    </message>
    <message>
        <source>Zymora needs WiFi access to the Internet to determine where you are. To connect to a wireless network, open the Network pane of System Preferences and join any available network providing access to the Internet.</source>
        <translation>Zymora needs WiFi access to the Internet to determine where you are. To connect to a wireless network, open the network settings of your desktop and join any available network providing access to the Internet.</translation>
    </message>
</context>
</TS>
