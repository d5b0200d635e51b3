// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWebEngineProfile;

// The one web engine profile behind every page the program lays out: the pages shown in its
// windows, the pages it prints and the pages it exports as PDF. A profile starts a browser
// context of the web engine (and with the first page its helper processes), so it is made only
// when a page is first needed, and then shared rather than made per page or per export.
//
// It keeps nothing on disk (off the record, memory cache, no persistent cookies), runs no page
// scripts unless a page turns them on for itself, and a request guard refuses every address but
// the page's own content (data:, qrc:, about:, blob:, and the large pages of WebPageContent).
namespace WebPageProfile
{

QWebEngineProfile *shared();
// Whether shared() has made the profile, and so started the web engine, in this run.
bool isMade();
// The schemes a page may load.
bool isAllowedScheme(const QString &scheme);

} // namespace WebPageProfile
