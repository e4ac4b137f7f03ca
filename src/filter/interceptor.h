// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QSet>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class Blocker;

// Thin adapter: turns each engine request into plain values and asks the Blocker.
class Interceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    Interceptor(Einstellungen &einst, Blocker &blocker, const QSet<QString> &http_ausnahmen, QObject *eltern);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    Einstellungen &einst;
    Blocker &blocker;
    const QSet<QString> &http_ausnahmen;
};
