// CConfigParser: small "key = value" text files of the database engine's kind (its alias file, for one),
// read and rewritten whole. The file is kept as its list of lines, so comments, section lines and
// blank lines survive a rewrite in place.
//
// A line is an entry when it starts with a letter and holds '='; its key is the text before the first
// '=', its value the text after it, both trimmed. Keys and values compare without regard to case.
// Lookups (GetValue, GetKeyByValue) ignore entries whose key holds a blank or a tab; changes (SetValue,
// RemoveKey) do not. File errors are logged with the path (source "ConfigParser") and answered false;
// nothing throws.
#pragma once

#include "platform/base/CStringT.h"
#include "sync/LibraryExport.h"

#include <vector>

class QRVN_SYNC_EXPORT CConfigParser {
public:
    virtual ~CConfigParser() = default;

    // Reads the file as UTF-8 (a byte-order mark of UTF-8 or UTF-16 decides when present); every line is
    // trimmed. False on a failure; the lines read so far stay.
    bool Load(const CString& path);
    // Writes every line followed by "\n", in UTF-8 without a byte-order mark (the engine reads its
    // configuration files as plain 8-bit text). True only when every line was written and the file closed.
    bool Save(const CString& path);

    // The value of the first entry of the key; empty and found false when there is none.
    CString GetValue(const CString& key, bool& found) const;
    // The key of the first entry of the value (trimmed first); empty for an empty value or none.
    CString GetKeyByValue(const CString& value) const;
    // Replaces the first entry of the key by "key=value", or appends that line.
    void SetValue(const CString& key, const CString& value);
    // Removes every entry of the key (of the value); an empty key (value) removes nothing.
    void RemoveKey(const CString& key);
    void RemoveValue(const CString& value);

    const std::vector<CString>& GetLines() const { return m_lines; }

private:
    std::vector<CString> m_lines;
};
