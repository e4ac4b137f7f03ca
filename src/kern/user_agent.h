// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

// A User-Agent that says no more than a common desktop Chrome would: the major
// version of the engine's own text, the platform we really run on, and nothing
// of the engine's product token or its full version.
QString neutraler_user_agent(const QString &original);
