// UriList: file lists between the platform's CF_HDROP and the desktop's text/uri-list. A list from
// another program is untrusted: only file: URIs naming a local path survive (no host, "localhost" or
// this machine's name), percent-decoded, absolute, valid UTF-8, without NUL, at most kMaxUriPathBytes
// each and kMaxUriListEntries in all; anything else in the list is skipped, so a truncated or hostile
// offer gives the files that are sound and never more.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxUriPathBytes = 4096;
constexpr size_t kMaxUriListEntries = 10000;

// The local path a file: URI names, or none when the URI is not one the rules above accept.
// thisHost is the machine's own name, which a file URI may carry.
QRVN_GTK_EXPORT std::optional<std::string> LocalPathOfFileUri(std::string_view uri, std::string_view thisHost);
// The file: URI of an absolute path (reserved and non-ASCII bytes percent-encoded).
QRVN_GTK_EXPORT std::string FileUriOfPath(std::string_view path);

// The accepted paths of a text/uri-list (lines end in CRLF or LF; lines starting with '#' are
// comments).
QRVN_GTK_EXPORT std::vector<std::string> PathsOfUriList(std::string_view uriList, std::string_view thisHost);
// A text/uri-list of the paths of a CF_HDROP block (lines ended by CRLF); empty for a block that is
// not a sound DROPFILES list.
QRVN_GTK_EXPORT std::string UriListOfHdrop(std::string_view hdrop);
// A CF_HDROP block (wide paths) of UTF-8 paths; empty for no paths.
QRVN_GTK_EXPORT std::string HdropOfPaths(const std::vector<std::string>& paths);
