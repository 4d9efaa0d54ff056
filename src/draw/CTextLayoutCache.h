// CTextLayoutCache: shaped runs of text by face and text, so a window that draws the same texts
// frame after frame shapes each of them once. A run is one line: a pango layout of the text without
// line breaks, its width in whole pixels, the pen position before each UTF-16 unit and where a line
// may break. The least recently used runs go when the cache is full. One cache a thread, as pango
// contexts are.
#pragma once

#include "draw/CFontLibrary.h"

#include <pango/pango.h>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class CTextLayoutCache {
public:
    struct Run {
        PangoLayout* layout = nullptr;
        int width = 0;
        int baseline = 0;               // pixels from the layout's top
        std::vector<int> positions;     // size() == text length + 1; positions[i] is x before unit i
        std::vector<bool> breakBefore;  // a line may break before unit i
        std::vector<bool> white;        // unit i is white space
        ~Run();
    };

    static CTextLayoutCache& ForThread();
    // The run of a text in a face (the text must not hold line breaks; tabs are measured as 0).
    const Run& Get(const CFontFace* face, const std::u16string& text);
    void Clear();
    size_t Size() const { return m_entries.size(); }

    static constexpr size_t kCapacity = 4096;

private:
    struct Key {
        const CFontFace* face;
        std::u16string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<std::u16string>()(k.text) ^ (std::hash<const void*>()(k.face) * 31);
        }
    };
    using List = std::list<std::pair<Key, Run>>;
    List m_order; // most recent first
    std::unordered_map<Key, List::iterator, KeyHash> m_entries;
};
