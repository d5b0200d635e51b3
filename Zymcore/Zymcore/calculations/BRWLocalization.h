// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QReadWriteLock>
#include <QString>
#include <QTranslator>

// The application's string table. Catalogues are Qt translation files keyed by the English text
// (context "Zymora"), one per language in Resources/strings, compiled and embedded in the
// framework; the one matching the user's languages is loaded on first use. A key the catalogue
// lacks, or no catalogue at all, gives the key itself, so the English text is always the fallback.
// Lookups are safe from any thread.
class BRWLocalization
{
public:
    static BRWLocalization &sharedInstance();

    QString localizedString(const QString &key) const;

    // Loads the catalogue for a locale in place of the current one (the user's languages at first
    // use). False when none matches; the English catalogue is used then.
    bool loadCatalogue(const QLocale &locale);
    // The language of the catalogue in use, empty when none is loaded.
    // Only the tests call this: they check which catalogue a locale loaded.
    QString catalogueLanguage() const;

    // The context every catalogue entry is filed under.
    static constexpr const char *kContext = "Zymora";

private:
    BRWLocalization();

    mutable QReadWriteLock m_lock;
    QTranslator m_translator;
    bool m_loaded = false;
};
