/*
 * Feeds fixed inputs to the conversions between file URIs and dropped-file blocks and compares the
 * results. One direction turns URI text into local paths, a single URI with LocalPathOfFileUri and
 * a list with PathsOfUriList. The other packs paths with HdropOfPaths and writes them as URI text
 * with UriListOfHdrop. The round trip joins both, and the last tests cut, alter or hand-build a
 * block to see what UriListOfHdrop makes of it.
 */
#include "backend/gtk/UriList.h"

#include "platform/window/DataObject.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(UriList, OnlyLocalFileUrisBecomePaths)
{
    const struct { const char* uri; const char* path; } cases[] = {
        {"file:///home/ann/notes.txt", "/home/ann/notes.txt"},
        {"file://localhost/tmp/a", "/tmp/a"},
        {"FILE://LocalHost/tmp/a", "/tmp/a"},
        {"file://thisbox/tmp/a", "/tmp/a"},                    // this machine's own name
        {"file:/tmp/short", "/tmp/short"},                     // no authority at all
        {"file:///tmp/Gr%C3%BC%C3%9Fe%20und%25", "/tmp/Grüße und%"},
        {"file:///tmp/a%2Fb", "/tmp/a/b"},
        {"file:///tmp/x?query#frag", "/tmp/x"},
        {"file://otherbox/tmp/a", nullptr},                    // another machine's file
        {"http://example.org/a", nullptr},
        {"smb://server/share/a", nullptr},
        {"file:///tmp/nul%00here", nullptr},                   // an encoded NUL
        {"file:///tmp/broken%2", nullptr},                     // a cut-off escape
        {"file:///tmp/broken%zz", nullptr},
        {"file:///tmp/bad%C3", nullptr},                       // not UTF-8
        {"file:///tmp/over%C0%AF", nullptr},                   // an overlong form
        {"file://", nullptr},
        {"file:relative/path", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto path = LocalPathOfFileUri(c.uri, "thisbox");
        if (c.path)
            EXPECT_EQ(path.value_or("(none)"), c.path) << c.uri;
        else
            EXPECT_FALSE(path.has_value()) << c.uri << " gave " << *path;
    }
}

TEST(UriList, PathsAreBounded)
{
    // A slash and kMaxUriPathBytes letters are one byte over the limit; the substr below cuts the
    // path to exactly the limit, which still passes.
    std::string longPath = "/" + std::string(kMaxUriPathBytes, 'a');
    EXPECT_FALSE(LocalPathOfFileUri("file://" + longPath, "").has_value());
    EXPECT_TRUE(LocalPathOfFileUri("file://" + longPath.substr(0, kMaxUriPathBytes), "").has_value());

    std::string many;
    // Five entries too many: the list is cut at the limit, not refused as a whole.
    for (size_t i = 0; i < kMaxUriListEntries + 5; ++i)
        many += "file:///f\r\n";
    EXPECT_EQ(PathsOfUriList(many, "").size(), kMaxUriListEntries);
}

TEST(UriList, ListsKeepTheSoundEntriesOfAnyLineEnding)
{
    const char* list = "# a comment\r\nfile:///a/one\r\nhttp://x/y\nfile:///a/two\n\r\nfile:///a/thr"; // cut off
    EXPECT_EQ(PathsOfUriList(list, ""), (std::vector<std::string>{"/a/one", "/a/two", "/a/thr"}));
    EXPECT_TRUE(PathsOfUriList("", "").empty());
    // The explicit length keeps the three NULs; without it the string would be empty and repeat
    // the check above.
    EXPECT_TRUE(PathsOfUriList(std::string("\0\0\0", 3), "").empty());
}

TEST(UriList, HdropRoundTripsThroughAUriList)
{
    std::vector<std::string> paths = {"/home/ann/Grüße.txt", "/tmp/a b#c%d", "/tmp/ж/😀"};
    std::string hdrop = HdropOfPaths(paths);
    DROPFILES header;
    ASSERT_GE(hdrop.size(), sizeof(header));
    std::memcpy(&header, hdrop.data(), sizeof(header));
    EXPECT_EQ(header.pFiles, sizeof(DROPFILES));
    EXPECT_TRUE(header.fWide);

    std::string list = UriListOfHdrop(hdrop);
    EXPECT_EQ(list.substr(0, list.find("\r\n")), "file:///home/ann/Gr%C3%BC%C3%9Fe.txt");
    EXPECT_EQ(PathsOfUriList(list, ""), paths);
}

TEST(UriList, BrokenHdropBlocksGiveNothing)
{
    std::string hdrop = HdropOfPaths({"/tmp/a"});
    // The offset pFiles is the header's first DWORD, so copying four bytes to the start replaces
    // it. The last case keeps six bytes after the header, three UTF-16 units of the path, and no
    // terminator.
    const struct { const char* what; std::string block; } cases[] = {
        {"empty", ""},
        {"header cut", hdrop.substr(0, 10)},
        {"offset past the end", [&] { std::string b = hdrop; DWORD big = 5000; std::memcpy(b.data(), &big, 4); return b; }()},
        {"offset into the header", [&] { std::string b = hdrop; DWORD small = 2; std::memcpy(b.data(), &small, 4); return b; }()},
        {"path without its end", hdrop.substr(0, sizeof(DROPFILES) + 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UriListOfHdrop(c.block), "") << c.what;
}

TEST(UriList, NarrowHdropAndRelativePaths)
{
    DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, FALSE};
    std::string block(reinterpret_cast<const char*>(&header), sizeof(header));
    // The length is explicit because of the inner NULs: 26 characters are written out and the
    // literal's own terminator makes 27. The relative entry is dropped while its neighbours stay.
    block += std::string("/tmp/n1\0relative\0/tmp/n2\0\0", 27);
    EXPECT_EQ(UriListOfHdrop(block), "file:///tmp/n1\r\nfile:///tmp/n2\r\n");
}
