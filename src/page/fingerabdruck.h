// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QtGlobal>

// The five sections of the fingerprint script, by their switches.
struct FpSchalter
{
    bool hardware = false;
    bool bildschirm = false;
    bool canvas = false;
    bool audio = false;
    bool webgl = false;

    bool irgendeiner() const { return hardware || bildschirm || canvas || audio || webgl; }
};

// The script template; "__FLAGS__" stands for the flags object.
QString FP_JS();

// The flags object as one line of JSON: seed, hardware, bildschirm, canvas,
// audio, webgl, with ": " and ", " as separators.
QString fp_flags_text(qint64 seed, const FpSchalter &schalter);

// The page script for this session seed, or a null QString when no section is on.
QString fp_skript_text(qint64 seed, const FpSchalter &schalter);
