// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The web engine's side of BRWPDFExporter: lays the page out off screen in the shared page
// profile and prints it to a PDF file, each step within its time limit.
namespace PdfPageExport
{

// True when the file was written.
bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs);

} // namespace PdfPageExport
