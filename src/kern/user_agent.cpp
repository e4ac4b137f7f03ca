// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/user_agent.h"

#include <QRegularExpression>

namespace {

QString plattform()
{
    // Follows the real system: page scripts read the platform from navigator,
    // and a header that disagrees with it stands out more than it hides.
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows NT 10.0; Win64; x64");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Macintosh; Intel Mac OS X 10_15_7");
#else
    return QStringLiteral("X11; Linux x86_64");
#endif
}

} // namespace

QString neutraler_user_agent(const QString &original)
{
    static const QRegularExpression chrome(QStringLiteral("Chrome/(\\d+)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch treffer = chrome.match(original);
    const QString version = treffer.hasMatch() ? treffer.captured(1) : QStringLiteral("120");
    QString ua = QStringLiteral("Mozilla/5.0 ({plattform}) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "Chrome/{version}.0.0.0 Safari/537.36");
    ua.replace(QLatin1String("{plattform}"), plattform());
    ua.replace(QLatin1String("{version}"), version);
    return ua;
}
