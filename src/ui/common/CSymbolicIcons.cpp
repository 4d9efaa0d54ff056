/*
 * Turns icon names into coloured icons through three caches: name to file, file and side to alpha
 * coverage, and name, side, colour and direction to icon. GetIcon tries the finished icon first,
 * then the coverage in memory, then the one kept on disk, and renders with librsvg only when all
 * of them miss. Colour is laid on last, so another colour of a known icon needs no rendering.
 * UseCoverageFile helps only lookups made after it, and SaveCoverageFile writes what has been
 * gathered so far. m_lock guards the caches, and the private helpers rely on their callers holding
 * it.
 */
#include "ui/common/CSymbolicIcons.h"

#include "core/log/CLogMan.h"
#include "draw/ImageLists.h"
#include "platform/files/KnownFolders.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Icons.h"
#include "ui/common/RsvgLibrary.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

namespace {

// Themes searched in order: the desktop's symbolic set, then the fallback every desktop installs.
constexpr const char* kIconThemes[] = {"Adwaita", "hicolor"};

// Folders in search order, the user's before the system's, so within one theme a user's file wins
// over a system file of the same name. A variable that is set but empty counts as unset.
std::vector<std::string> DefaultFolders()
{
    std::vector<std::string> folders;
    const char* dataHome = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (dataHome && *dataHome)
        folders.push_back(std::string(dataHome) + "/icons");
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share/icons");
    const char* dataDirs = getenv("XDG_DATA_DIRS");
    std::stringstream dirs((dataDirs && *dataDirs) ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty part would turn into "/icons" at the root: "/a::/b" gives just "/a/icons" and
        // "/b/icons".
        if (!dir.empty())
            folders.push_back(dir + "/icons");
    }
    return folders;
}

// A plain file-name stem: no folder parts, nothing hidden, nothing that reaches outside the themes.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    // Explicit ranges keep the test independent of the locale. A colon does not pass either, so a
    // caller's name cannot take the "builtin:" form.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '+' || c == '.';
    });
}

// The file names a name may have, best first: the symbolic form (mirrored first for right-to-left, in
// both spellings themes use), then the name as given.
std::vector<std::string> Candidates(const std::string& name, bool rightToLeft)
{
    constexpr std::string_view kSuffix = "-symbolic";
    // The strict comparison keeps the stem from becoming empty: the bare name "-symbolic" is
    // treated as an ordinary name.
    const bool symbolic = name.size() > kSuffix.size() && name.ends_with(kSuffix);
    const std::string stem = symbolic ? name.substr(0, name.size() - kSuffix.size()) : name;
    std::vector<std::string> files;
    // For "go-next" right-to-left the list is go-next-symbolic-rtl.svg, go-next-rtl-symbolic.svg,
    // go-next-symbolic.svg, go-next.svg; a name that asks for "-symbolic" itself does not get the
    // last one.
    if (rightToLeft) {
        files.push_back(stem + "-symbolic-rtl.svg");
        files.push_back(stem + "-rtl-symbolic.svg");
    }
    files.push_back(stem + "-symbolic.svg");
    if (!symbolic)
        files.push_back(stem + ".svg");
    return files;
}

// The program's own symbolic art, for commands no desktop name says well: drawn on the themes' 16-unit
// grid in one ink, so it renders and takes its colour like the desktop's icons. The calendar views show
// their columns under a day header: one for Day, five for Work Week, seven for Week with the weekend's
// two in half ink.
struct BuiltInIcon {
    // Written without "-symbolic", because FindBuiltIn strips that ending from the requested name
    // before it compares.
    const char* name;
    const char* svg;
};

// Joins neighbouring string literals at compile time, so the body has to be a literal too.
#define QRVN_ICON_SVG(body) \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">" body "</svg>"

// The columns fill x = 1 to 15 under the header. Work week: five of 2.2 with gaps of 0.75, 11 + 3
// = 14. Week: seven of 1.5 in steps of about 2.083, the last from 13.5 to 15.
constexpr BuiltInIcon kBuiltInIcons[] = {
    {"quorvane-view-day",
     QRVN_ICON_SVG("<rect x=\"1\" y=\"1\" width=\"14\" height=\"3\" rx=\"1\"/>"
                   "<path d=\"M4 6h8a1 1 0 0 1 1 1v7a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zm1 2v2h6V8z\"/>")},
    {"quorvane-view-work-week",
     QRVN_ICON_SVG("<rect x=\"1\" y=\"1\" width=\"14\" height=\"3\" rx=\"1\"/>"
                   "<rect x=\"1\" y=\"6\" width=\"2.2\" height=\"9\" rx=\"0.5\"/>"
                   "<rect x=\"3.95\" y=\"6\" width=\"2.2\" height=\"9\" rx=\"0.5\"/>"
                   "<rect x=\"6.9\" y=\"6\" width=\"2.2\" height=\"9\" rx=\"0.5\"/>"
                   "<rect x=\"9.85\" y=\"6\" width=\"2.2\" height=\"9\" rx=\"0.5\"/>"
                   "<rect x=\"12.8\" y=\"6\" width=\"2.2\" height=\"9\" rx=\"0.5\"/>")},
    {"quorvane-view-week",
     QRVN_ICON_SVG("<rect x=\"1\" y=\"1\" width=\"14\" height=\"3\" rx=\"1\"/>"
                   "<rect x=\"1\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\"/>"
                   "<rect x=\"3.08\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\"/>"
                   "<rect x=\"5.17\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\"/>"
                   "<rect x=\"7.25\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\"/>"
                   "<rect x=\"9.33\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\"/>"
                   "<rect x=\"11.42\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\" opacity=\"0.5\"/>"
                   "<rect x=\"13.5\" y=\"6\" width=\"1.5\" height=\"9\" rx=\"0.4\" opacity=\"0.5\"/>")},
    // The text formats: the letter each stands for (the theme's four are one "a" in four near-equal
    // weights at a button's size).
    {"quorvane-format-text-bold",
     QRVN_ICON_SVG("<text x=\"8\" y=\"13.5\" text-anchor=\"middle\" font-family=\"DejaVu Sans, sans-serif\" "
                   "font-weight=\"bold\" font-size=\"14\">B</text>")},
    {"quorvane-format-text-italic",
     QRVN_ICON_SVG("<text x=\"8\" y=\"13.5\" text-anchor=\"middle\" font-family=\"DejaVu Serif, serif\" "
                   "font-style=\"italic\" font-weight=\"bold\" font-size=\"14\">I</text>")},
    {"quorvane-format-text-underline",
     QRVN_ICON_SVG("<text x=\"8\" y=\"11.5\" text-anchor=\"middle\" font-family=\"DejaVu Sans, sans-serif\" "
                   "font-weight=\"bold\" font-size=\"12\">U</text><rect x=\"3\" y=\"13.5\" width=\"10\" height=\"1.5\"/>")},
    {"quorvane-format-text-strikethrough",
     QRVN_ICON_SVG("<text x=\"8\" y=\"13.5\" text-anchor=\"middle\" font-family=\"DejaVu Sans, sans-serif\" "
                   "font-weight=\"bold\" font-size=\"14\">S</text><rect x=\"1.5\" y=\"8\" width=\"13\" height=\"1.5\"/>")},
};

#undef QRVN_ICON_SVG

// The program's own art of the name (with or without "-symbolic"), null when it has none.
const BuiltInIcon* FindBuiltIn(const std::string& name)
{
    constexpr std::string_view kSuffix = "-symbolic";
    const std::string stem = name.ends_with(kSuffix) ? name.substr(0, name.size() - kSuffix.size()) : name;
    for (const BuiltInIcon& icon : kBuiltInIcons)
        if (stem == icon.name)
            return &icon;
    return nullptr;
}

// What a built-in icon's name resolves to in place of a file.
constexpr std::string_view kBuiltInPrefix = "builtin:";

// Theme icons whose main shape is drawn faint beside a coloured mark (the past-due clipboard at 35%):
// in one colour the faint shape alone would read as a disabled command, so their parts are drawn
// solid. Other icons keep their own opacities.
bool DrawnSolid(const std::string& file)
{
    // Only the last path part is compared, so the theme or folder the file comes from makes no
    // difference.
    const std::string name = std::filesystem::path(file).filename().string();
    return name.starts_with("task-past-due");
}

// Renders the file (or the program's own art) at the side into its coverage (the alpha of each pixel);
// false when librsvg refuses it or cannot be loaded.
bool RenderCoverage(const std::string& file, int side, std::vector<BYTE>& coverage)
{
    // Has to succeed before the first rsvg call below.
    if (FAILED(LoadRsvg()))
        return false;
    GError* error = nullptr;
    RsvgHandle* handle = nullptr;
    if (file.starts_with(kBuiltInPrefix)) {
        const BuiltInIcon* art = FindBuiltIn(file.substr(kBuiltInPrefix.size()));
        if (art)
            handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(art->svg), strlen(art->svg), &error);
    } else {
        handle = rsvg_handle_new_from_file(file.c_str(), &error);
    }
    if (!handle) {
        // An unknown built-in name leaves both the handle and the error null, so the error is
        // tested before it is freed.
        if (error)
            g_error_free(error);
        return false;
    }
    if (DrawnSolid(file)) {
        // The !important lets these rules win over the opacities written in the file. The size
        // passed on leaves out the terminating zero; a stylesheet that is refused is ignored and
        // the icon keeps its own opacities.
        static constexpr char kSolid[] = "* { opacity: 1 !important; fill-opacity: 1 !important; }";
        rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(kSolid), sizeof(kSolid) - 1, nullptr);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    // The drawing is scaled to fit this square, so a 16-unit icon at side 32 comes out at twice
    // its size.
    const RsvgRectangle viewport{0, 0, double(side), double(side)};
    const bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (error)
        g_error_free(error);
    // Cairo requires the flush before the pixels are read directly.
    cairo_surface_flush(surface);
    if (rendered) {
        coverage.assign(size_t(side) * size_t(side), 0);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows are stepped by cairo's stride, which may be larger than side * 4.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < side; ++y) {
            // Each pixel is a 32-bit number in machine order with alpha in the top byte, so the
            // shift works in either byte order: 0x80000000 gives 128. The colour bytes are
            // dropped.
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < side; ++x)
                coverage[size_t(y) * size_t(side) + size_t(x)] = BYTE(row[x] >> 24);
        }
    }
    cairo_surface_destroy(surface);
    return rendered;
}

// The coverage file: "QRVNICOV", the format, the renderer, then one record per file and side: the
// file's name, its stamp, the side and side x side bytes of alpha. Numbers are in the machine's order
// (the file never leaves the user's cache folder).
constexpr char kCoverageMagic[8] = {'Q', 'R', 'V', 'N', 'I', 'C', 'O', 'V'};
// Raised whenever what a coverage holds changes (the solid stylesheet, the viewport, the alpha taken).
constexpr uint32_t kCoverageFormat = 1;
// The version comes from the librsvg headers of the build. Building with another one changes the
// file header, so older coverages are rendered anew.
constexpr std::string_view kRenderer = "librsvg " LIBRSVG_VERSION;
// 33,554,432 bytes; a larger file is treated as if it held no records.
constexpr size_t kMaxCoverageFile = 32u << 20;
// Applied on both sides: the writer skips longer names, and the reader takes them as damage.
constexpr uint32_t kMaxKeptName = 4096;

// FNV-1a: xor first, then multiply, wrapping modulo 2^64. The last parameter allows a hash to be
// continued from an earlier result. Any change here makes the stamps already on disk stop
// matching.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// What a file's coverage depends on besides the side: the file's size and time, or the program's own
// art; false when the file is gone.
bool FileStamp(const std::string& file, uint64_t& stamp)
{
    if (file.starts_with(kBuiltInPrefix)) {
        const BuiltInIcon* art = FindBuiltIn(file.substr(kBuiltInPrefix.size()));
        if (!art)
            return false;
        // Hashing the drawing's text means that an edited built-in icon is not served from an old
        // coverage.
        stamp = Fnv1a(art->svg, strlen(art->svg));
        return true;
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    // Three values of equal width leave no padding bytes to disturb the hash. The time counts to
    // the nanosecond, so a file rewritten at the same size still gets another stamp when its time
    // differs.
    const uint64_t parts[3] = {uint64_t(st.st_size), uint64_t(st.st_mtim.tv_sec), uint64_t(st.st_mtim.tv_nsec)};
    stamp = Fnv1a(parts, sizeof parts);
    return true;
}

// Reads one value at the cursor; false past the end.
class CoverageReader {
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit CoverageReader(const std::string& bytes) : m_bytes(bytes) {}
    template <typename T> bool Read(T& value)
    {
        // The cursor does not pass the end, so the subtraction cannot wrap. With 10 bytes and the
        // cursor at 8, a 4-byte read finds 2 left, fails and leaves the cursor alone.
        if (m_bytes.size() - m_at < sizeof value)
            return false;
        // Copied rather than cast, because after a name of odd length the cursor is not aligned
        // for a number.
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool Read(size_t size, std::string& text)
    {
        if (m_bytes.size() - m_at < size)
            return false;
        text.assign(m_bytes, m_at, size);
        m_at += size;
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

// Writes the raw bytes of the value, so the type decides the width in the file: callers cast sizes
// and sides to uint32_t to match what ReadCoverageFile reads.
template <typename T> void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Serves both the writer and the reader's comparison, so a new format number or renderer text is
// enough to turn an old file away.
std::string CoverageFileHeader()
{
    std::string header(kCoverageMagic, sizeof kCoverageMagic);
    Append(header, kCoverageFormat);
    Append(header, uint32_t(kRenderer.size()));
    header.append(kRenderer);
    return header;
}

// The records of the coverage file; none when it is missing, of another format or renderer, or damaged
// anywhere (a file cut short by a crash serves nothing rather than half).
std::map<std::pair<std::string, int>, std::pair<uint64_t, std::vector<BYTE>>> ReadCoverageFile(const std::string& path)
{
    std::map<std::pair<std::string, int>, std::pair<uint64_t, std::vector<BYTE>>> kept;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so that an oversized file is not loaded into memory. A missing file
    // ends here through the error code.
    if (ec || size > kMaxCoverageFile)
        return kept;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = CoverageFileHeader();
    // A file shorter than the header compares as different and is refused here, which also keeps
    // the substr below within range.
    if (bytes.compare(0, header.size(), header) != 0)
        return kept;
    const std::string records = bytes.substr(header.size());
    CoverageReader reader(records);
    // A header with no records after it is valid. Otherwise the last record must end exactly at
    // the end of the file.
    while (!reader.AtEnd()) {
        uint32_t nameSize = 0, side = 0;
        uint64_t stamp = 0;
        std::string name, alpha;
        // The order matters: the name's length is checked before it is read with, and the side
        // before it is squared. A record with a 10-byte name and side 16 takes 4 + 10 + 8 + 4 +
        // 256 = 282 bytes.
        if (!reader.Read(nameSize) || nameSize == 0 || nameSize > kMaxKeptName || !reader.Read(nameSize, name) ||
            !reader.Read(stamp) || !reader.Read(side) || side < 1 || side > uint32_t(CSymbolicIcons::kMaxSide) ||
            !reader.Read(size_t(side) * side, alpha)) {
            QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), CString(u"The kept icon coverages are damaged: ") +
                                                                   CString(path.c_str()));
            kept.clear();
            return kept;
        }
        kept[{name, int(side)}] = {stamp, std::vector<BYTE>(alpha.begin(), alpha.end())};
    }
    return kept;
}

// The colour laid through a coverage.
bool ColorCoverage(const std::vector<BYTE>& coverage, int side, COLORREF color, CRasterImage& image)
{
    // The image starts fully transparent, so pixels without coverage need no write. The others
    // take the full colour with the coverage as their alpha, not a colour scaled by it.
    if (!image.Create(side, side, RgbaPixel{0, 0, 0, 0}))
        return false;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (const BYTE alpha = coverage[size_t(y) * size_t(side) + size_t(x)]; alpha != 0)
                image.SetPixel(x, y, RgbaPixel{GetRValue(color), GetGValue(color), GetBValue(color), alpha});
    return true;
}

} // namespace

CSymbolicIcons& CSymbolicIcons::Instance()
{
    static CSymbolicIcons icons;
    return icons;
}

CSymbolicIcons::CSymbolicIcons() : m_folders(DefaultFolders()) {}

CSymbolicIcons::~CSymbolicIcons()
{
    ClearLocked();
}

// Called with m_lock held, except from the destructor. Icons handed out earlier are destroyed
// here. The coverage file's path stays, and clearing m_keptRead has the file read again at the
// next need.
void CSymbolicIcons::ClearLocked()
{
    for (auto& [key, icon] : m_icons)
        DestroyIcon(icon);
    m_icons.clear();
    m_coverage.clear();
    m_files.clear();
    m_trees.clear();
    m_rendered = 0;
    m_kept.clear();
    m_keptRead = false;
}

void CSymbolicIcons::UseCoverageFile(std::string path)
{
    std::lock_guard guard(m_lock);
    // An empty path turns both reading and saving off. Coverages already in memory stay, and
    // m_rendered is untouched, so what was rendered before this call still reaches the new file.
    m_coverageFile = std::move(path);
    m_kept.clear();
    m_keptRead = false;
}

bool CSymbolicIcons::TakeKeptCoverage(const std::string& file, int side, Coverage& coverage)
{
    if (m_coverageFile.empty())
        return false;
    // The file is read once, at the first coverage not in memory; the flag is set even when
    // nothing came back, so a missing file is not tried each time.
    if (!m_keptRead) {
        m_kept = ReadCoverageFile(m_coverageFile);
        m_keptRead = true;
    }
    const auto kept = m_kept.find({file, side});
    uint64_t stamp = 0;
    // A stamp that differs means the icon file changed since it was kept. The stale record is left
    // unused, and the new rendering takes its place at the next save.
    if (kept == m_kept.end() || !FileStamp(file, stamp) || stamp != kept->second.first)
        return false;
    // Moved out, since the caller stores it in m_coverage, from where the next save writes it
    // again.
    coverage = std::move(kept->second.second);
    m_kept.erase(kept);
    return true;
}

HRESULT CSymbolicIcons::SaveCoverageFile()
{
    std::lock_guard guard(m_lock);
    // Without a new rendering the file on disk is left as it is. Otherwise it is rewritten from
    // m_coverage alone, so records that were kept but not asked for drop out.
    if (m_coverageFile.empty() || m_rendered == 0)
        return S_OK;
    std::string out = CoverageFileHeader();
    for (const auto& [key, coverage] : m_coverage) {
        uint64_t stamp = 0;
        // An icon file that has vanished has no stamp, so its coverage is left out.
        if (key.first.size() > kMaxKeptName || !FileStamp(key.first, stamp))
            continue;
        Append(out, uint32_t(key.first.size()));
        out.append(key.first);
        Append(out, stamp);
        Append(out, uint32_t(key.second));
        out.append(reinterpret_cast<const char*>(coverage.data()), coverage.size());
    }
    const std::string folder = std::filesystem::path(m_coverageFile).parent_path().string();
    if (DWORD error = platform::CreateFolderChain(folder, 0700))
        return QLOG_ERROR(HRESULT_FROM_WIN32(error), CString(folder.c_str()));
    // Written beside the target and renamed over it, so a crash while writing leaves the previous
    // file whole. The same folder keeps the rename within one file system.
    const std::string temporary = m_coverageFile + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        // Buffered write errors show up only at the flush, and a stream that could not be opened
        // fails here as well. The block's end closes the file before the rename.
        if (!file.flush())
            return QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), CString(temporary.c_str()));
    }
    if (std::rename(temporary.c_str(), m_coverageFile.c_str()) != 0)
        return QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), CString(m_coverageFile.c_str()));
    // Reset only after the rename has succeeded, so after a failure the next call tries again.
    // GetRenderedCount restarts from 0 with it.
    m_rendered = 0;
    return S_OK;
}

void CSymbolicIcons::SetSearchFolders(std::vector<std::string> folders)
{
    std::lock_guard guard(m_lock);
    // All that is cached was found through the old folders. Renderings not yet saved are dropped
    // too.
    ClearLocked();
    m_folders = folders.empty() ? DefaultFolders() : std::move(folders);
}

size_t CSymbolicIcons::GetCachedCount() const
{
    std::lock_guard guard(m_lock);
    return m_icons.size();
}

size_t CSymbolicIcons::GetRenderedCount() const
{
    std::lock_guard guard(m_lock);
    return m_rendered;
}

// Lists a theme's tree once and keeps the listing, even an empty one, so icons installed later are
// not seen until the caches are cleared. The reference stays valid while other trees are added,
// because map nodes do not move.
const std::map<std::string, std::string>& CSymbolicIcons::ScalableFiles(const std::string& folder, const char* theme)
{
    const std::string key = folder + "/" + theme;
    if (const auto listed = m_trees.find(key); listed != m_trees.end())
        return listed->second;
    std::map<std::string, std::string>& files = m_trees[key];
    // Symbolic icons live in the scalable tree, one folder per context (actions, places ...).
    const std::filesystem::path scalable = std::filesystem::path(folder) / theme / "scalable";
    std::error_code ec;
    // With the error code, a missing tree gives an empty loop instead of an exception.
    for (const auto& context : std::filesystem::directory_iterator(scalable, ec)) {
        std::error_code inner;
        // emplace keeps the first file of a name; when two contexts hold the same name, the
        // directory order decides.
        for (const auto& file : std::filesystem::directory_iterator(context.path(), inner))
            if (file.is_regular_file(inner))
                files.emplace(file.path().filename().string(), file.path().string());
    }
    return files;
}

std::string CSymbolicIcons::ResolveFile(const std::string& name, bool rightToLeft)
{
    const auto known = m_files.find({name, rightToLeft});
    if (known != m_files.end())
        return known->second;
    // The program's own art comes before the themes, so a theme file of that name is not
    // consulted, and both directions get the same drawing.
    if (const BuiltInIcon* art = FindBuiltIn(name))
        return m_files[{name, rightToLeft}] = std::string(kBuiltInPrefix) + art->name;
    std::string found;
    // The form of the file name outranks the theme, and the theme outranks the folder:
    // go-next-symbolic.svg in hicolor is taken before go-next.svg in Adwaita.
    for (const std::string& candidate : Candidates(name, rightToLeft)) {
        for (const char* theme : kIconThemes) {
            for (const std::string& folder : m_folders) {
                const std::map<std::string, std::string>& files = ScalableFiles(folder, theme);
                if (const auto file = files.find(candidate); file != files.end()) {
                    found = file->second;
                    break;
                }
            }
            if (!found.empty())
                break;
        }
        if (!found.empty())
            break;
    }
    // An empty result is remembered too, so an unknown name is searched for once until the caches
    // are cleared.
    m_files[{name, rightToLeft}] = found;
    return found;
}

std::string CSymbolicIcons::FindIconFile(LPCWSTR name, bool rightToLeft)
{
    const std::string utf8 = name ? std::string(CStringA(CString(name)).GetString()) : std::string();
    // A null name has become an empty string and is refused here. The caller gets the same empty
    // result as for an icon that was not found.
    if (!IsPlainName(utf8))
        return {};
    std::lock_guard guard(m_lock);
    return ResolveFile(utf8, rightToLeft);
}

HRESULT CSymbolicIcons::GetIcon(LPCWSTR name, int side, COLORREF color, HICON* icon, bool rightToLeft)
{
    // Cleared before the checks, so that every failure leaves the caller with null.
    if (icon)
        *icon = nullptr;
    const std::string utf8 = name ? std::string(CStringA(CString(name)).GetString()) : std::string();
    if (!icon || !IsPlainName(utf8) || side < 1 || side > kMaxSide)
        return E_INVALIDARG;
    // Only the three colour bytes count: 0x01112233 and 0x00112233 share one cached icon.
    color &= 0xFFFFFF;
    std::lock_guard guard(m_lock);
    // Keyed by the name as asked for, so "x" and "x-symbolic" get separate icons even when they
    // share a file and its coverage.
    const Key key{utf8, side, color, rightToLeft};
    if (const auto cached = m_icons.find(key); cached != m_icons.end()) {
        *icon = cached->second;
        return S_OK;
    }
    HRESULT hr = S_OK;
    // Points into m_coverage, so it may be used only while the lock is held.
    const Coverage* coverage = CoverageOf(utf8, side, rightToLeft, hr);
    if (!coverage)
        return hr;
    CRasterImage image;
    if (!ColorCoverage(*coverage, side, color, image))
        return E_OUTOFMEMORY;
    HICON made = CreateIconFromImage(image);
    if (!made)
        return E_OUTOFMEMORY;
    // The cache owns the icon: callers must not destroy it, and it lasts until ClearLocked.
    m_icons.emplace(key, made);
    *icon = made;
    return S_OK;
}

// Sets hr only when it returns null, so callers start it at S_OK.
const CSymbolicIcons::Coverage* CSymbolicIcons::CoverageOf(const std::string& name, int side, bool rightToLeft,
                                                          HRESULT& hr)
{
    const std::string file = ResolveFile(name, rightToLeft);
    if (file.empty()) {
        hr = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Keyed by the file, so names or directions that resolve to the same file share one rendering.
    const auto key = std::make_pair(file, side);
    if (const auto known = m_coverage.find(key); known != m_coverage.end())
        return &known->second;
    Coverage coverage;
    // A failed rendering is not remembered: the next request tries the file again and logs again.
    if (!TakeKeptCoverage(file, side, coverage)) {
        if (!RenderCoverage(file, side, coverage)) {
            hr = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            QLOG_ERROR(hr, CString(u"The icon file cannot be rendered: ") + CString(file.c_str()));
            return nullptr;
        }
        // Coverages taken from the file are not counted, because SaveCoverageFile reads this
        // number as "something new to write".
        ++m_rendered;
    }
    return &m_coverage.emplace(key, std::move(coverage)).first->second;
}

// Does the costly part ahead of time: once it succeeds, GetIcon for this name, side and direction
// only has to lay the colour on, whichever colour is asked for.
HRESULT CSymbolicIcons::Prepare(LPCWSTR name, int side, bool rightToLeft)
{
    const std::string utf8 = name ? std::string(CStringA(CString(name)).GetString()) : std::string();
    if (!IsPlainName(utf8) || side < 1 || side > kMaxSide)
        return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    HRESULT hr = S_OK;
    return CoverageOf(utf8, side, rightToLeft, hr) ? S_OK : hr;
}

HRESULT CSymbolicIcons::Draw(HDC dc, LPCWSTR name, const RECT& rect, int side, COLORREF color, bool rightToLeft)
{
    HICON icon = nullptr;
    const HRESULT hr = GetIcon(name, side, color, &icon, rightToLeft);
    if (FAILED(hr))
        return hr;
    // A side larger than the rectangle overhangs evenly: side 24 in a width of 16 starts at left -
    // 4.
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    return DrawIconEx(dc, x, y, icon, side, side, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
}
