// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/export/BRWPDFExporter.h"

#include "platform/WebEngineModule.h"

bool BRWPDFExporter::printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs)
{
    // The first export of a run loads the web engine's module (a missing one is logged) and
    // starts the engine.
    WebEngineModule *module = WebEngineModule::loadStarted();
    return module && module->printToPdf(html, path, loadLimitMs, printLimitMs);
}
