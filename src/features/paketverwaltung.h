// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

// The command that updates the system whose os-release file has this text:
// apt on Debian and its relatives, dnf on Fedora and Red Hat ones, zypper on
// openSUSE, pacman on Arch. ID decides first, then the ID_LIKE names in order;
// an unknown or unreadable system gets the pacman line.
QString update_befehl_fuer(const QString &os_release);

// The os-release text of the running system: /etc/os-release, else
// /usr/lib/os-release, else empty.
QString os_release_lesen();
