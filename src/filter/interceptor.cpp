// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/interceptor.h"

#include "filter/blocker.h"

Interceptor::Interceptor(Einstellungen &e, Blocker &b, const QSet<QString> &h, QObject *eltern)
    : QWebEngineUrlRequestInterceptor(eltern), einst(e), blocker(b), http_ausnahmen(h)
{
}

void Interceptor::interceptRequest(QWebEngineUrlRequestInfo &) {}
