// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's web engine module: what WebEngineModule asks, answered by the shared page
// profile and the PDF export.
#include "platform/WebEngineModule.h"
#include "web/PdfPageExport.h"
#include "web/WebPageProfile.h"

namespace
{

class ZymcoreWebModule final : public WebEngineModule
{
public:
    bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs) override
    {
        return PdfPageExport::printToPdf(html, path, loadLimitMs, printLimitMs);
    }
    bool engineStarted() const override { return WebPageProfile::isMade(); }
    void startEngine() override { WebPageProfile::shared(); }
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngineModule *zymcoreWebEngineModule()
{
    static ZymcoreWebModule module;
    return &module;
}
