// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <array>
#include <string_view>

// Built-in block list, in force before any list file is read: well-known
// advertising, analytics and tracking services (each is listed by EasyList,
// EasyPrivacy or the common hosts lists). Plain constant data, so a load that
// still runs at program exit never meets a destroyed object.
inline constexpr std::array<std::string_view, 35> EINGEBAUTE_BLOCKLISTE{
    "doubleclick.net",       "googlesyndication.com", "google-analytics.com", "googletagmanager.com",
    "googletagservices.com", "googleadservices.com",  "adnxs.com",            "criteo.com",
    "criteo.net",            "taboola.com",           "outbrain.com",         "scorecardresearch.com",
    "quantserve.com",        "adsrvr.org",            "rubiconproject.com",   "pubmatic.com",
    "openx.net",             "casalemedia.com",       "moatads.com",          "hotjar.com",
    "mixpanel.com",          "chartbeat.com",         "krxd.net",             "bluekai.com",
    "demdex.net",            "omtrdc.net",            "2mdn.net",             "amazon-adsystem.com",
    "smartadserver.com",     "adform.net",            "bidswitch.net",        "mathtag.com",
    "advertising.com",       "pixel.facebook.com",    "analytics.tiktok.com",
};
