// GoogleEndpoints: the one table of the outside services' base addresses (Google's accounts host for
// OAuth 2.0, its API host for Calendar and Tasks, the People API host, the maker's web service), with
// Google's hosts by default; tests point it at a local server. Also the OAuth 2.0 client credentials,
// which the program and the synchronization library read alike from the profile.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

struct QRVN_ONLINE_EXPORT GoogleEndpoints {
    // Scheme and host (and port), no trailing "/".
    CStringA accounts = "https://accounts.google.com";
    CStringA api = "https://www.googleapis.com";
    CStringA people = "https://people.googleapis.com";
    CStringA maker = "https://www.velmoor.example";
};

QRVN_ONLINE_EXPORT GoogleEndpoints GetGoogleEndpoints();
QRVN_ONLINE_EXPORT void SetGoogleEndpoints(const GoogleEndpoints& endpoints);

// "Sync" profile values "OACI" and "OACS"; the program's registered installed-application client
// when they are missing or empty.
QRVN_ONLINE_EXPORT CStringA GetOAuthClientId();
QRVN_ONLINE_EXPORT CStringA GetOAuthClientSecret();
