// CryptPluginNames: the names under which the page-encryption library registers its two plug-ins
// with the engine, and the entries of its configuration. The engine's configuration (plugins.conf,
// firebird.conf's KeyHolderPlugin) names the same plug-ins.
#pragma once

namespace cryptplugin {

// The database-encryption plug-in ("ALTER DATABASE ENCRYPT WITH VLCryptEngine"; the engine itself
// asks for the upper-cased name, which its configuration maps to this one).
inline constexpr const char* kCryptPluginName = "VLCryptEngine";
// The key holder that keeps the client's key callback for the plug-in.
inline constexpr const char* kKeyHolderName = "VLKeyHolder";
// Configuration: "Auto" switched on (first character 1, T, t, Y or y) takes the key from the text of
// "Value" instead of asking the key holders.
inline constexpr const char* kAutoEntry = "Auto";
inline constexpr const char* kValueEntry = "Value";

} // namespace cryptplugin
