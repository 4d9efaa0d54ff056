/*
 * Keeps one table, under one lock, of the loadable ids, their encoded pictures and the live icons.
 * An id must be registered before LoadImageW can use it; the picture is then decoded anew for each
 * load, resampled if its size differs, and stored by AddIcon under a new handle. The lock is not
 * recursive, so a method gives it up before it calls another one that takes it.
 */
#include "platform/window/Icons.h"

#include "platform/base/HandleValues.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

// The pixels are null for an icon that has only a size.
struct Icon {
    SIZE size;
    std::shared_ptr<const CRasterImage> pixels;
};

struct IconTable {
    std::mutex lock;
    std::set<UINT> resources;
    // The bytes belong to whoever registered them. Ids here are in resources too, but an id may be
    // in resources alone.
    std::map<UINT, std::pair<const BYTE*, size_t>> images;
    std::unordered_map<uintptr_t, Icon> icons;
};

IconTable& Table()
{
    // Never deleted, so the table can still be used while static objects are being destroyed.
    static IconTable* table = new IconTable;
    return *table;
}

} // namespace

void RegisterIconResource(UINT id)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    Table().resources.insert(id);
}

namespace {
HICON AddIcon(SIZE size, std::shared_ptr<const CRasterImage> pixels)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    uintptr_t value = platform::NewHandleValue();
    Table().icons.emplace(value, Icon{size, std::move(pixels)});
    return reinterpret_cast<HICON>(value);
}
} // namespace

void RegisterImageResource(UINT id, const BYTE* data, size_t size)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    Table().resources.insert(id);
    Table().images[id] = {data, size};
}

bool LoadImageResource(UINT id, CRasterImage& image)
{
    std::pair<const BYTE*, size_t> bytes{nullptr, 0};
    {
        // Only the pointer and size are copied under the lock; the decoding runs without it and
        // does not hold up other threads.
        std::lock_guard<std::mutex> lock(Table().lock);
        auto it = Table().images.find(id);
        if (it != Table().images.end())
            bytes = it->second;
    }
    if (!bytes.first) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return image.Decode(bytes.first, bytes.second, imageformat::kUnknown);
}

HICON CreateIconFromImage(const CRasterImage& image)
{
    if (!image.IsValid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddIcon(SIZE{image.GetWidth(), image.GetHeight()}, std::make_shared<CRasterImage>(image));
}

bool GetIconImage(HICON icon, CRasterImage& image)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    auto it = Table().icons.find(reinterpret_cast<uintptr_t>(icon));
    if (it == Table().icons.end() || !it->second.pixels)
        return false;
    image = *it->second.pixels;
    return true;
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT)
{
    auto id = reinterpret_cast<uintptr_t>(name);
    // A value above 0xFFFF would be a pointer to a real name, not an id.
    if (type != IMAGE_ICON || id == 0 || id > 0xFFFF || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        // This scope ends before LoadImageResource, which takes the same lock.
        std::lock_guard<std::mutex> lock(Table().lock);
        if (!Table().resources.count(static_cast<UINT>(id))) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
    }
    CRasterImage picture;
    // A picture that fails to decode counts as none, so the result is an icon without pixels
    // rather than null.
    bool hasPicture = LoadImageResource(static_cast<UINT>(id), picture);
    if (cx == 0)
        cx = hasPicture ? picture.GetWidth() : 32; // the default icon size, with or without LR_DEFAULTSIZE
    // With a 16 x 16 picture, cx 48 and cy 0 give 48 x 16; without a picture they give 48 x 48.
    if (cy == 0)
        cy = hasPicture ? picture.GetHeight() : cx;
    if (!hasPicture)
        return CreateIconOfSize(cx, cy);
    if ((picture.GetWidth() != cx || picture.GetHeight() != cy) && !picture.Resample2(cx, cy))
        return nullptr;
    return CreateIconFromImage(picture);
}

HICON CreateIconOfSize(int cx, int cy)
{
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddIcon(SIZE{cx, cy}, nullptr);
}

BOOL DestroyIcon(HICON icon)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    // Nothing erased means the handle is not in the table, as after an earlier DestroyIcon.
    if (Table().icons.erase(reinterpret_cast<uintptr_t>(icon)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetIconSize(HICON icon, SIZE* size)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    auto it = Table().icons.find(reinterpret_cast<uintptr_t>(icon));
    if (it == Table().icons.end() || !size)
        return FALSE;
    *size = it->second.size;
    return TRUE;
}
