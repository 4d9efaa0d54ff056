/*
 * Reads real data files through the reader and compares the result with what libpff makes of them.
 * WalkFolder descends through messages, attachments and embedded messages, reads each property by
 * its type and gathers counts and decompressed RTF bodies in one WalkCounts. LibpffBodies collects
 * bodies straight from the C interface, and the first test matches the two maps by node id. The
 * remaining tests cover ids that cannot be resolved and files that cannot be opened.
 */
#include "exchange/pst/CompressedRtf.h"
#include "exchange/pst/PstReader.h"

#include "core/text/StringConversions.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <libpff.h>

#include <fstream>
#include <map>

namespace {

// A property id, not to be confused with pst::kRtfCompressed, which is a value of the type field
// in a compressed body's header.
constexpr uint16_t kRtfCompressed = 0x1009;

std::string Fixture(const char* name)
{
    return std::string(QRVN_PST_FIXTURES) + "/" + name;
}

// One instance travels by reference through the whole walk of a file. Embedded messages add to the
// attachments, properties and bodies, but not to the messages count, which WalkFolder alone
// raises.
struct WalkCounts {
    int folders = 0, messages = 0, associated = 0, attachments = 0, properties = 0, named = 0;
    int unreadableAssociated = 0;
    std::map<uint32_t, std::string> bodies;   // node id -> decompressed RTF
};

// Reads every property of a bag in the shape its type asks for, as the converters will.
void ReadAll(const pst::IPstPropertyBag& bag, const pst::IPstNameMap& names, WalkCounts& counts)
{
    for (const uint16_t id : bag.PropertyIds()) {
        ++counts.properties;
        switch (bag.Type(id)) {
        case pst::kTypeShort:
        case pst::kTypeLong:
        case pst::kTypeBoolean:
        case pst::kTypeLong64:
        case pst::kTypeSystemTime:
            bag.ReadFixed(id);
            break;
        case pst::kTypeString8:
        case pst::kTypeUnicode:
            bag.ReadString(id);
            break;
        case pst::kTypeMultiString8:
            bag.ReadMultiString8(id);
            break;
        case pst::kTypeMultiUnicode:
            bag.ReadMultiUnicode(id);
            break;
        case pst::kTypeMultiLong:
            bag.ReadMultiLong(id);
            break;
        // A type without a case of its own is read twice, piecewise as a stream and as a whole,
        // and both ways must give the same number of bytes.
        default: {
            auto stream = bag.OpenStream(id);
            uint8_t buffer[4096];
            size_t total = 0;
            // A read of 0 bytes marks the end of the stream.
            while (size_t n = stream->Read(buffer, sizeof buffer))
                total += n;
            EXPECT_EQ(total, bag.ReadBytes(id).size());
        }
        }
        if (id >= 0x8000) {
            // Lookup throws for an unknown id. That fails the test, except below an associated
            // message, where WalkFolder catches it and counts the message as unreadable.
            names.Lookup(id);   // every named property present is known to the map
            ++counts.named;
        }
    }
}

void WalkMessage(const pst::IPstMessage& message, const pst::IPstNameMap& names, WalkCounts& counts)
{
    ReadAll(message.Properties(), names, counts);
    if (message.Properties().Has(kRtfCompressed)) {
        const std::vector<uint8_t> bytes = message.Properties().ReadBytes(kRtfCompressed);
        std::string rtf;
        EXPECT_EQ(pst::DecompressRtf(bytes.data(), bytes.size(), rtf), S_OK) << message.NodeId();
        // Bodies of embedded messages land here too, although CollectLibpffBodies visits only the
        // messages of folders. The test therefore goes through libpff's map and looks each id up
        // in this one, and extra entries here do no harm.
        counts.bodies[message.NodeId()] = rtf;
    }
    for (size_t i = 0; i < message.AttachmentCount(); ++i) {
        ++counts.attachments;
        const auto attachment = message.Attachment(i);
        ReadAll(attachment->Properties(), names, counts);
        // The pointer is null when the attachment holds no message. Otherwise the recursion goes
        // as deep as messages are nested.
        if (const auto embedded = attachment->OpenEmbeddedMessage())
            WalkMessage(*embedded, names, counts);
    }
}

void WalkFolder(const pst::IPstFolder& folder, const pst::IPstNameMap& names, WalkCounts& counts)
{
    ++counts.folders;
    ReadAll(folder.Properties(), names, counts);
    for (size_t i = 0; i < folder.MessageCount(); ++i) {
        ++counts.messages;
        // Nothing is caught here: an ordinary message that cannot be read ends the walk and fails
        // the test, unlike the associated ones below.
        WalkMessage(*folder.Message(i), names, counts);
    }
    // libpff counts associated messages it cannot always open; the import takes such a failure as the
    // item's own, as it does for any reader error.
    for (size_t i = 0; i < folder.AssociatedMessageCount(); ++i) {
        try {
            const auto message = folder.AssociatedMessage(i);
            ++counts.associated;
            WalkMessage(*message, names, counts);
        } catch (const pst::CPstError&) {
            // A message that opens but fails while being read is counted both here and in
            // associated.
            ++counts.unreadableAssociated;
        }
    }
    for (size_t i = 0; i < folder.SubfolderCount(); ++i)
        WalkFolder(*folder.Subfolder(i), names, counts);
}

// libpff's own reading of the RTF bodies, by message node id: a second, independent decompressor.
void CollectLibpffBodies(libpff_item_t* folder, std::map<uint32_t, std::string>& bodies)
{
    int messages = 0;
    if (libpff_folder_get_number_of_sub_messages(folder, &messages, nullptr) == 1) {
        for (int i = 0; i < messages; ++i) {
            libpff_item_t* message = nullptr;
            if (libpff_folder_get_sub_message(folder, i, &message, nullptr) != 1)
                continue;
            uint32_t id = 0;
            size_t size = 0;
            libpff_item_get_identifier(message, &id, nullptr);
            // libpff returns 1 on success. Any other result, for instance for a message without an
            // RTF body, leaves the id out of the map, so that message is not compared.
            if (libpff_message_get_rtf_body_size(message, &size, nullptr) == 1 && size > 0) {
                std::string body(size, '\0');
                if (libpff_message_get_rtf_body(message, reinterpret_cast<uint8_t*>(body.data()), size, nullptr) == 1) {
                    while (!body.empty() && body.back() == 0)
                        body.pop_back();   // libpff ends the text with a zero
                    bodies[id] = body;
                }
            }
            // The caller owns each item libpff hands out, so it is freed once its body has been
            // copied. The continue above skips this because no item was obtained.
            libpff_item_free(&message, nullptr);
        }
    }
    int folders = 0;
    if (libpff_folder_get_number_of_sub_folders(folder, &folders, nullptr) == 1) {
        for (int i = 0; i < folders; ++i) {
            libpff_item_t* sub = nullptr;
            if (libpff_folder_get_sub_folder(folder, i, &sub, nullptr) != 1)
                continue;
            // The folder must stay open until the recursion below it has returned.
            CollectLibpffBodies(sub, bodies);
            libpff_item_free(&sub, nullptr);
        }
    }
}

// Opens the file a second time, independently of the reader under test. The map stays empty if the
// root folder cannot be had.
std::map<uint32_t, std::string> LibpffBodies(const std::string& path)
{
    std::map<uint32_t, std::string> bodies;
    libpff_file_t* file = nullptr;
    libpff_item_t* root = nullptr;
    EXPECT_EQ(libpff_file_initialize(&file, nullptr), 1);
    EXPECT_EQ(libpff_file_open(file, path.c_str(), LIBPFF_OPEN_READ, nullptr), 1);
    if (libpff_file_get_root_folder(file, &root, nullptr) == 1) {
        CollectLibpffBodies(root, bodies);
        // The root item goes before the file it was read from is closed and freed.
        libpff_item_free(&root, nullptr);
    }
    libpff_file_close(file, nullptr);
    libpff_file_free(&file, nullptr);
    return bodies;
}

} // namespace

TEST(PffFile, RealFilesAreWalkedWholeAndTheirBodiesAgreeWithLibpff)
{
    for (const char* name : {"dist-list.pst", "passworded.pst"}) {
        SCOPED_TRACE(name);
        const auto file = pst::OpenPstFile(CString(Fixture(name).c_str()));
        WalkCounts counts;
        ReadAll(file->StoreProperties(), file->NameMap(), counts);
        WalkFolder(*file->RootFolder(), file->NameMap(), counts);
        // These lower bounds show that the walk got past the root and met messages and named
        // properties; the exact numbers are only printed.
        EXPECT_GT(counts.folders, 3);
        EXPECT_GT(counts.messages, 0);
        EXPECT_GT(counts.named, 0);
        // Our decompression of PidTagRtfCompressed gives what libpff's own reader gives.
        const std::map<uint32_t, std::string> expected = LibpffBodies(Fixture(name));
        // With an empty map the loop below would pass without comparing anything. That is
        // tolerated for passworded.pst but not for dist-list.pst.
        EXPECT_FALSE(expected.empty() && std::string(name) == "dist-list.pst");
        for (const auto& [id, body] : expected) {
            // The check comes first because operator[] would silently create an empty body for an
            // id the walk never met.
            ASSERT_EQ(counts.bodies.count(id), 1u) << id;
            std::string ours = counts.bodies[id];
            while (!ours.empty() && ours.back() == 0)
                ours.pop_back();   // the raw size counts the text's closing zero
            // Comparing inside EXPECT_TRUE keeps whole bodies out of the failure message, which
            // gives the two sizes instead.
            EXPECT_TRUE(ours == body) << id << ": " << ours.size() << " bytes against " << body.size();
        }
        std::printf("%s: store \"%s\", %d folders, %d messages, %d associated (%d unreadable), %d attachments, "
                    "%d properties, %zu RTF bodies\n",
                    name, WideToUtf8Std(file->StoreName().c_str()).c_str(), counts.folders, counts.messages,
                    counts.associated, counts.unreadableAssociated, counts.attachments, counts.properties,
                    counts.bodies.size());
    }
}

TEST(PffFile, AnAbsentPropertyOrAnUnknownNameIsAnError)
{
    const auto file = pst::OpenPstFile(CString(Fixture("dist-list.pst").c_str()));
    const auto root = file->RootFolder();
    EXPECT_THROW(root->Properties().ReadFixed(0x7FF0), pst::CPstError);
    EXPECT_THROW(file->NameMap().Lookup(0xFFF0), pst::CPstError);
    // An id below 0x8000 is its own name: it comes back unchanged in the MAPI set.
    const pst::NamedProperty mapi = file->NameMap().Lookup(0x0037);
    EXPECT_EQ(mapi.guid, pst::kPsMapi);
    EXPECT_EQ(mapi.id, 0x0037u);
}

TEST(PffFile, FilesThatAreNoDataFilesFailWithACode)
{
    testsupport::TempDir dir;
    // The temporary stream creates the file and closes it at the end of the statement, leaving it
    // with 0 bytes.
    std::ofstream(dir.File("empty.pst"));
    std::ofstream(dir.File("text.pst")) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    {
        // The inner block closes both streams, so the 300 bytes are on disk before cut.pst is
        // opened. The file begins like a real one but breaks off early.
        std::ifstream in(Fixture("dist-list.pst"), std::ios::binary);
        std::string head(300, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(dir.File("cut.pst"), std::ios::binary) << head;
    }
    try {
        pst::OpenPstFile(dir.WFile("missing.pst"));
        ADD_FAILURE() << "a missing file opened";
    } catch (const pst::CPstOpenFileError& error) {
        // 2 is the system's code for a file that was not found.
        EXPECT_EQ(error.ErrorNumber(), 2);
    }
    for (const char* name : {"empty.pst", "text.pst", "cut.pst"}) {
        try {
            pst::OpenPstFile(dir.WFile(name));
            ADD_FAILURE() << name << " opened";
        } catch (const pst::CPstOpenFileError&) {
            // These files exist and can be read, so an error that carries a system code would be
            // the wrong kind. Their contents must be refused with a plain CPstError whose text
            // names the open step.
            ADD_FAILURE() << name << " counted as missing or forbidden";
        } catch (const pst::CPstError& error) {
            EXPECT_NE(std::string(error.what()).find("open: "), std::string::npos) << error.what();
        }
    }
}
