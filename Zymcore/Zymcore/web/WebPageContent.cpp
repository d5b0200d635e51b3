// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPageContent.h"

#include "platform/WorkerThreads.h"

#include <QHash>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>

#include <vector>

namespace
{

// The pages being served, by the number in their address. Only the main thread touches it: pages
// are loaded there and the engine asks its scheme handler there.
QHash<quint64, QByteArray> &servedPages()
{
    static QHash<quint64, QByteArray> pages;
    return pages;
}

quint64 servedNumber(const QUrl &address)
{
    if (address.scheme() != QLatin1String(WebPageContent::Scheme))
        return 0;
    bool ok = false;
    const quint64 number = address.path().toULongLong(&ok);
    return ok ? number : 0;
}

// A page is encoded in slices of about this many characters at once; a smaller one at once.
constexpr qsizetype EncodedSlice = 256 * 1024;

// A slice that splits no surrogate pair, in UTF-8 as Qt writes it: a pair is one character of
// four bytes, a surrogate without its other half a question mark. With no place to write to, only
// the length is counted.
qsizetype encodeUtf8(QStringView text, char *out)
{
    qsizetype length = 0;
    const auto put = [&](char32_t c, int bytes) {
        if (out) {
            static constexpr unsigned char lead[] = { 0, 0, 0xC0, 0xE0, 0xF0 };
            for (int k = bytes - 1; k > 0; --k) {
                out[length + k] = char(0x80 | (c & 0x3F));
                c >>= 6;
            }
            out[length] = char(lead[bytes] | c);
        }
        length += bytes;
    };
    for (qsizetype n = 0; n < text.size(); ++n) {
        const char16_t c = text[n].unicode();
        if (c < 0x80)
            put(c, 1);
        else if (c < 0x800)
            put(c, 2);
        else if (QChar::isHighSurrogate(c) && n + 1 < text.size()
            && QChar::isLowSurrogate(text[n + 1].unicode()))
            put(QChar::surrogateToUcs4(c, text[++n].unicode()), 4);
        else if (QChar::isSurrogate(c))
            put(u'?', 1);
        else
            put(c, 3);
    }
    return length;
}

} // namespace

WebPageContent::~WebPageContent()
{
    release();
}

void WebPageContent::registerScheme()
{
    if (isSchemeRegistered())
        return;
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Like data: content: nothing under it is reached from outside the program, and it reaches
    // nothing but itself.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool WebPageContent::isSchemeRegistered()
{
    return QWebEngineUrlScheme::schemeByName(Scheme).name() == Scheme;
}

void WebPageContent::load(QWebEnginePage *page, const QString &html)
{
    release();
    QByteArray bytes = utf8Of(html);
    if (bytes.size() <= DataAddressLimit || !isSchemeRegistered()) {
        page->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), QUrl());
        return;
    }
    static quint64 last = 0;
    const quint64 number = ++last;
    servedPages().insert(number, std::move(bytes));
    m_served = QUrl(QStringLiteral("%1:%2").arg(QLatin1String(Scheme)).arg(number));
    page->load(m_served);
}

QByteArray WebPageContent::utf8Of(const QString &html)
{
    if (html.size() <= EncodedSlice)
        return html.toUtf8();
    // Slices never part a surrogate pair: one that would begin with a pair's second half begins
    // a character later.
    const qsizetype count = (html.size() + EncodedSlice - 1) / EncodedSlice;
    std::vector<qsizetype> starts { 0 };
    for (qsizetype n = 1; n < count; ++n) {
        qsizetype at = n * EncodedSlice;
        if (html[at].isLowSurrogate() && html[at - 1].isHighSurrogate())
            ++at;
        starts.push_back(at);
    }
    starts.push_back(html.size());
    const auto slice
        = [&](size_t n) { return QStringView(html).sliced(starts[n], starts[n + 1] - starts[n]); };
    std::vector<qsizetype> at(count + 1, 0);
    WorkerThreads::forEachPart(
        int(count), [&](int n) { at[size_t(n) + 1] = encodeUtf8(slice(size_t(n)), nullptr); });
    for (size_t n = 1; n < at.size(); ++n)
        at[n] += at[n - 1];
    QByteArray bytes(at.back(), Qt::Uninitialized);
    char *const into = bytes.data();
    WorkerThreads::forEachPart(
        int(count), [&](int n) { encodeUtf8(slice(size_t(n)), into + at[size_t(n)]); });
    return bytes;
}

QByteArray WebPageContent::servedBytes(const QUrl &address)
{
    return servedPages().value(servedNumber(address));
}

void WebPageContent::release()
{
    if (m_served.isEmpty())
        return;
    servedPages().remove(servedNumber(m_served));
    m_served = QUrl();
}
