// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QWebEngineScript>

// A script injected at document creation.
QWebEngineScript mache_skript(const QString &name, const QString &quelle, QWebEngineScript::ScriptWorldId welt,
                              bool unterrahmen);

// The element-hiding template; "__CSS__" stands for the CSS as a JSON string.
QString KOSMETIK_JS();

// `text` as a JSON string literal in pure ASCII: quotes, backslash and control
// characters escaped, every other non-ASCII UTF-16 unit as \uXXXX (a character
// outside the BMP becomes its two surrogate escapes).
QString json_text(const QString &text);

// KOSMETIK_JS with the CSS filled in.
// `seiten`: the rules of single sites as "\n" + domain + "\t" + rules lines.
QString kosmetik_skript(const QString &css, const QString &seiten = QString());
