// CSymbolicIcons: the desktop's symbolic icons by their freedesktop names (edit-copy, go-previous ...),
// found in the installed icon themes (Adwaita, then hicolor) under the XDG data folders, rendered with
// librsvg at the device size asked and coloured in one colour, so they stay crisp at every DPI and take
// the theme's text or accent colour. Rendered icons are kept per name, size, colour and direction for
// the life of the process (a window set shows a few hundred at most); so is each file's coverage at a
// size, which every colour of it shares: a file is read and rendered once per size, and a further
// colour (a hot, checked or disabled button) only colours it. A name no theme holds gives a
// clear result code and no icon; callers draw nothing in its place. A few names of the program's own
// ("quorvane-view-day", "quorvane-format-text-bold" ...) are art drawn on the same grid and rendered
// the same way, for commands no desktop name says well.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/LibraryExport.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

class QRVN_UICOMMON_EXPORT CSymbolicIcons {
public:
    // Largest side rendered: far above any button at 400 % and small enough that a wrong size costs
    // little memory.
    static constexpr int kMaxSide = 512;

    static CSymbolicIcons& Instance();

    // The icon of the name, side x side device pixels, every pixel in the colour with the icon's own
    // coverage as alpha; rightToLeft prefers the theme's mirrored form where it has one. The icon stays
    // owned by the cache. S_OK; E_INVALIDARG for an empty name, one that is not a plain file name or a
    // side outside 1..kMaxSide; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when no theme holds the name;
    // HRESULT_FROM_WIN32(ERROR_INVALID_DATA) when its file cannot be rendered. *icon is null on failure.
    HRESULT GetIcon(LPCWSTR name, int side, COLORREF color, HICON* icon, bool rightToLeft = false);
    // Renders the icon's coverage at the side ahead of its use, so that its first GetIcon or Draw in any
    // colour only colours it (a window's first paint need not read and render its icon files). The
    // result as GetIcon's.
    HRESULT Prepare(LPCWSTR name, int side, bool rightToLeft = false);
    // Draws the icon centred in the rectangle at the side; the result as GetIcon's, nothing drawn on
    // failure.
    HRESULT Draw(HDC dc, LPCWSTR name, const RECT& rect, int side, COLORREF color, bool rightToLeft = false);
    // The file the name resolves to (empty when none; "builtin:<name>" for the program's own art), for
    // the tests and the log.
    std::string FindIconFile(LPCWSTR name, bool rightToLeft = false);

    // The icon data folders searched, in order (the XDG data folders' "icons"; an empty list restores
    // those); setting them empties the cache.
    void SetSearchFolders(std::vector<std::string> folders);
    // The file that keeps the rendered coverages from one run of the program to the next (the program
    // names one in the user's cache folder; without one every file is rendered in every process). A
    // kept coverage serves while its icon file keeps its size and time and the renderer is the same,
    // so that a start draws its icons without reading and rendering their files, or loading librsvg.
    void UseCoverageFile(std::string path);
    // Writes the coverages this process used to the file, when it rendered any the file did not hold
    // (through a new file moved into place); S_OK, or the error of the write.
    HRESULT SaveCoverageFile();
    size_t GetCachedCount() const;
    // How many files were rendered (once per file and side), for the tests.
    size_t GetRenderedCount() const;

    CSymbolicIcons(const CSymbolicIcons&) = delete;
    CSymbolicIcons& operator=(const CSymbolicIcons&) = delete;

private:
    CSymbolicIcons();
    ~CSymbolicIcons();

    using Key = std::tuple<std::string, int, COLORREF, bool>;
    // A file's alpha at a side, side x side bytes, row by row.
    using Coverage = std::vector<BYTE>;
    std::string ResolveFile(const std::string& name, bool rightToLeft);
    // The coverage of the name's file at the side, rendered on its first use; null when no theme holds
    // the name or the file cannot be rendered (hr tells which).
    const Coverage* CoverageOf(const std::string& name, int side, bool rightToLeft, HRESULT& hr);
    // The icon files of one theme's scalable tree by file name (the first context folder that holds a
    // name), listed on the first look and kept: each name's look is then no listing of the folders.
    const std::map<std::string, std::string>& ScalableFiles(const std::string& folder, const char* theme);
    void ClearLocked();
    // The coverage of the file at the side as the coverage file kept it, when it still stands for it.
    bool TakeKeptCoverage(const std::string& file, int side, Coverage& coverage);

    mutable std::mutex m_lock;
    std::vector<std::string> m_folders;
    std::map<std::pair<std::string, bool>, std::string> m_files; // name and direction -> file ("" for none)
    std::map<std::string, std::map<std::string, std::string>> m_trees; // "<folder>/<theme>" -> its files
    std::map<Key, HICON> m_icons;
    std::map<std::pair<std::string, int>, Coverage> m_coverage; // file and side -> its alpha
    size_t m_rendered = 0;
    std::string m_coverageFile;
    bool m_keptRead = false;
    std::map<std::pair<std::string, int>, std::pair<uint64_t, Coverage>> m_kept; // -> the file's stamp, alpha
};
