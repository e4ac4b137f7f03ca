// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/fingerabdruck.h"

#include "window/browser.h"

#include <QFile>

QString FP_JS()
{
    // Read on first use: resources must not be touched before main() runs.
    static const QString vorlage = [] {
        QFile datei(QStringLiteral(":/nk/page/skripte/fingerabdruck.js"));
        if (!datei.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(datei.readAll());
    }();
    return vorlage;
}

QString fp_flags_text(qint64 seed, const FpSchalter &schalter)
{
    const auto wert = [](bool an) { return an ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("{\"seed\": ") + QString::number(seed)              //
           + QStringLiteral(", \"hardware\": ") + wert(schalter.hardware)     //
           + QStringLiteral(", \"bildschirm\": ") + wert(schalter.bildschirm) //
           + QStringLiteral(", \"canvas\": ") + wert(schalter.canvas)         //
           + QStringLiteral(", \"audio\": ") + wert(schalter.audio)           //
           + QStringLiteral(", \"webgl\": ") + wert(schalter.webgl) + QLatin1Char('}');
}

QString fp_skript_text(qint64 seed, const FpSchalter &schalter)
{
    if (!schalter.irgendeiner())
        return QString();
    QString text = FP_JS();
    // A missing template is a broken build; injecting an empty script would hide that.
    Q_ASSERT(text.count(QLatin1String("__FLAGS__")) == 1);
    if (text.isEmpty())
        return QString();
    return text.replace(QLatin1String("__FLAGS__"), fp_flags_text(seed, schalter));
}

QString Browser::fp_skript() const
{
    FpSchalter schalter;
    schalter.hardware = einst.schalter("fp_hardware");
    schalter.bildschirm = einst.schalter("fp_bildschirm");
    schalter.canvas = einst.schalter("fp_canvas");
    schalter.audio = einst.schalter("fp_audio");
    schalter.webgl = einst.schalter("fp_webgl");
    return fp_skript_text(fp_seed, schalter);
}
