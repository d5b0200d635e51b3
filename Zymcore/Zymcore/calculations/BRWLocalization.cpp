// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWLocalization.h"

#include <QReadLocker>
#include <QWriteLocker>

namespace
{
// Where the build embeds the compiled catalogues ("Zymora_<language>.qm").
const char *const kCatalogueFolder = ":/strings";
} // namespace

BRWLocalization &BRWLocalization::sharedInstance()
{
    // A function-local static is made exactly once, also when first asked from several threads.
    static BRWLocalization instance;
    return instance;
}

BRWLocalization::BRWLocalization()
{
    loadCatalogue(QLocale());
}

bool BRWLocalization::loadCatalogue(const QLocale &locale)
{
    QWriteLocker lock(&m_lock);
    const QString folder = QString::fromLatin1(kCatalogueFolder);
    if (m_translator.load(locale, QStringLiteral("Zymora"), QStringLiteral("_"), folder)) {
        m_loaded = true;
        return true;
    }
    // English is the language the keys are written in; its catalogue only adapts a few texts to
    // this platform, so it also serves any language without a catalogue of its own.
    m_loaded = m_translator.load(QStringLiteral("Zymora_en"), folder);
    return false;
}

QString BRWLocalization::catalogueLanguage() const
{
    QReadLocker lock(&m_lock);
    return m_loaded ? m_translator.language() : QString();
}

QString BRWLocalization::localizedString(const QString &key) const
{
    if (key.isEmpty())
        return key;
    QReadLocker lock(&m_lock);
    if (!m_loaded)
        return key;
    const QString text = m_translator.translate(kContext, key.toUtf8().constData());
    return text.isEmpty() ? key : text;
}
