// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/skript.h"

#include <QFile>

QWebEngineScript mache_skript(const QString &name, const QString &quelle, QWebEngineScript::ScriptWorldId welt,
                              bool unterrahmen)
{
    QWebEngineScript skript;
    skript.setName(name);
    skript.setSourceCode(quelle);
    skript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    skript.setWorldId(welt);
    skript.setRunsOnSubFrames(unterrahmen);
    return skript;
}

QString KOSMETIK_JS()
{
    static const QString vorlage = [] {
        QFile datei(QStringLiteral(":/nk/page/skripte/kosmetik.js"));
        if (!datei.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(datei.readAll());
    }();
    return vorlage;
}

QString json_text(const QString &text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    QString aus;
    aus.reserve(text.size() + text.size() / 8 + 2);
    aus += QLatin1Char('"');
    for (const QChar zeichen : text) {
        const char16_t c = zeichen.unicode();
        switch (c) {
        case u'"':
            aus += QLatin1String("\\\"");
            continue;
        case u'\\':
            aus += QLatin1String("\\\\");
            continue;
        case u'\b':
            aus += QLatin1String("\\b");
            continue;
        case u'\f':
            aus += QLatin1String("\\f");
            continue;
        case u'\n':
            aus += QLatin1String("\\n");
            continue;
        case u'\r':
            aus += QLatin1String("\\r");
            continue;
        case u'\t':
            aus += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c >= 0x7f) {
            // Escaping DEL as well keeps the literal printable ASCII only.
            const char esc[] = {'\\', 'u', HEX[(c >> 12) & 0xf], HEX[(c >> 8) & 0xf], HEX[(c >> 4) & 0xf],
                                HEX[c & 0xf]};
            aus += QLatin1String(esc, 6);
        } else {
            aus += zeichen;
        }
    }
    aus += QLatin1Char('"');
    return aus;
}

QString kosmetik_skript(const QString &css, const QString &seiten)
{
    QString quelle = KOSMETIK_JS();
    // The table first: the CSS text may contain anything, the placeholder too.
    quelle.replace(QLatin1String("__SEITEN__"), json_text(seiten));
    quelle.replace(QLatin1String("__CSS__"), json_text(css));
    return quelle;
}
