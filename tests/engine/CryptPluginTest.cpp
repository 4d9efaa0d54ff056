// The page-encryption plug-in and its key holder as objects, called through the engine's interfaces
// with the engine's own status objects: where the key comes from, what a page becomes, and the
// errors the engine sees.
#include "engine/crypt/plugin/CPageCipher.h"
#include "db/CryptKey.h"
#include "engine/crypt/plugin/CryptKeyHolder.h"
#include "engine/crypt/plugin/CryptPluginFactory.h"
#include "engine/crypt/plugin/CryptPluginModule.h"
#include "core/crypto/CryptoHelpers.h"
#include "engine/crypt/plugin/DbCrypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

// Counts references, as the engine's objects do, so tests can see them given back.
template <class Impl>
class Counted : public Impl {
public:
    // The count starts at one for whoever creates the object, and release only reports what is
    // left without deleting anything. Fakes can therefore sit on the stack or in a unique_ptr, and
    // a test can still read refs after the last reference is given back.
    void addRef() override { ++refs; }
    int release() override { return --refs; }
    int refs = 1;
};

// The number and boolean getters give fixed answers, so a setting reaches the plug-in only as the
// text from getValue. The Auto tests rely on this: they check how the plug-in reads the string
// itself.
class FakeEntry : public Counted<IConfigEntryImpl<FakeEntry, CheckStatusWrapper>> {
public:
    FakeEntry(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    const char* getName() override { return name.c_str(); }
    const char* getValue() override { return value.c_str(); }
    ISC_INT64 getIntValue() override { return 0; }
    FB_BOOLEAN getBoolValue() override { return FB_FALSE; }
    IConfig* getSubConfig(CheckStatusWrapper*) override { return nullptr; }
    std::string name, value;
};

// Holds one entry per name and looks it up by exact, case-sensitive spelling. The map owns the
// entries; a caller gets a plain pointer plus a counted reference.
class FakeConfig : public Counted<IConfigImpl<FakeConfig, CheckStatusWrapper>> {
public:
    IConfigEntry* find(CheckStatusWrapper*, const char* name) override
    {
        auto it = entries.find(name);
        if (it == entries.end())
            return nullptr;
        // The caller receives a reference of its own and must release it. The automatic
        // configuration test counts on this when it expects every entry to be back at one.
        it->second->addRef();
        return it->second.get();
    }
    // With a single entry per name, the wanted value and position have nothing to choose between,
    // so both lookups ignore them and fall back to find.
    IConfigEntry* findValue(CheckStatusWrapper* status, const char* name, const char*) override { return find(status, name); }
    IConfigEntry* findPos(CheckStatusWrapper* status, const char* name, unsigned) override { return find(status, name); }
    // Setting a name a second time destroys the earlier entry, so do this before a plug-in has
    // read the configuration.
    void Set(const std::string& name, const std::string& value) { entries[name] = std::make_unique<FakeEntry>(name, value); }
    std::map<std::string, std::unique_ptr<FakeEntry>> entries;
};

// The configuration is a member, handed out by address with a reference added. This object must
// therefore outlive every plug-in that was given it, which is why the tests declare it before the
// plug-in.
class FakePluginConfig : public Counted<IPluginConfigImpl<FakePluginConfig, CheckStatusWrapper>> {
public:
    const char* getConfigFileName() override { return ""; }
    IConfig* getDefaultConfig(CheckStatusWrapper*) override
    {
        config.addRef();
        return &config;
    }
    IFirebirdConf* getFirebirdConf(CheckStatusWrapper*) override { return nullptr; }
    void setReleaseDelay(CheckStatusWrapper*, ISC_UINT64) override {}
    FakeConfig config;
};

// A client key callback that answers with fixed bytes and a fixed length.
class FakeCallback : public ICryptKeyCallbackImpl<FakeCallback, CheckStatusWrapper> {
public:
    // The reported length is independent of the bytes, so a callback can deliver a complete
    // schedule and still claim 1 or 0.
    FakeCallback(std::vector<BYTE> b, unsigned answer) : bytes(std::move(b)), result(answer) {}
    unsigned callback(unsigned, const void*, unsigned bufferLength, void* buffer) override
    {
        ++calls;
        // The copy stops at the shorter of the stored bytes and the caller's buffer, but the
        // answer stays the fixed one even when the copy was cut.
        std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), bufferLength));
        return result;
    }
    std::vector<BYTE> bytes;
    unsigned result;
    int calls = 0;
};

// A key holder that hands out whatever callback it was given, to test what the plug-in accepts.
class FakeHolder : public Counted<IKeyHolderPluginImpl<FakeHolder, CheckStatusWrapper>> {
public:
    // The callback is neither owned nor counted, so it must outlive the holder. It may be null,
    // which stands for a holder with no key to offer.
    explicit FakeHolder(ICryptKeyCallback* c) : callback(c) {}
    void setOwner(IReferenceCounted*) override {}
    IReferenceCounted* getOwner() override { return nullptr; }
    int keyCallback(CheckStatusWrapper*, ICryptKeyCallback*) override { return 1; }
    ICryptKeyCallback* keyHandle(CheckStatusWrapper*, const char*) override { return callback; }
    FB_BOOLEAN useOnlyOwnKeys(CheckStatusWrapper*) override { return FB_TRUE; }
    ICryptKeyCallback* chainHandle(CheckStatusWrapper*) override { return nullptr; }
    ICryptKeyCallback* callback;
};

// The engine's status object and its text.
struct EngineStatus {
    // Members are initialised in the order they are declared, so status must stay declared before
    // wrapper, which is built from it.
    EngineStatus() : status(fb_get_master_interface()->getStatus()), wrapper(status) {}
    ~EngineStatus() { status->dispose(); }
    // Only the error bit counts; a status that holds nothing but warnings is not a failure.
    bool Failed() const { return (status->getState() & IStatus::STATE_ERRORS) != 0; }
    std::string Text()
    {
        // The zero fill makes the result an empty string if nothing is written; longer messages
        // have to fit in 512 bytes.
        char buffer[512] = {};
        fb_get_master_interface()->getUtilInterface()->formatStatus(buffer, sizeof buffer, status);
        return buffer;
    }
    IStatus* status;
    CheckStatusWrapper wrapper;
};

// Reads the raw schedule through the same callback the engine would use. The check is an EXPECT
// because the fatal ASSERT macros cannot be used in a function that returns a value.
std::vector<BYTE> ScheduleBytes(CryptKey& key)
{
    std::vector<BYTE> bytes(516);
    EXPECT_EQ(key.GetCallbackInterface()->callback(0, nullptr, 516, bytes.data()), 516u);
    return bytes;
}

// A key holder as the engine makes it, holding the attachment's callback.
std::unique_ptr<CryptKeyHolder> HolderWith(ICryptKeyCallback* callback)
{
    auto holder = std::make_unique<CryptKeyHolder>(nullptr);
    EngineStatus status;
    // A null callback is a valid argument here and must be answered with 0; any other callback
    // must deliver a whole schedule, or the calling test is marked as failed.
    EXPECT_EQ(holder->keyCallback(&status.wrapper, callback), callback ? 1 : 0);
    return holder;
}

// A page of the engine: 8192 bytes with two equal 16-byte blocks and varied content elsewhere.
std::vector<BYTE> SamplePage()
{
    // Only the low eight bits are kept: byte 160 would be 160 * 31 + 10 = 4970, which becomes 106.
    // Each block starts 241 higher than the one before, modulo 256, so 256 blocks in a row differ
    // before the pattern repeats at 4096 bytes.
    std::vector<BYTE> page(8192);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = BYTE(i * 31 + i / 16);
    // Both offsets are multiples of 16, making these blocks 10 and 256. Off a block boundary the
    // repeated letters would be split over two cipher blocks, and the comparison of equal blocks
    // would no longer hold.
    std::memset(page.data() + 160, 'Q', 16);
    std::memset(page.data() + 4096, 'Q', 16);
    return page;
}

// Uses a status of its own, so the caller's status is left as it was. A failure marks the test but
// does not stop it, and the buffer is returned either way.
std::vector<BYTE> EncryptWith(IDbCryptPlugin* plugin, const std::vector<BYTE>& plain)
{
    std::vector<BYTE> out(plain.size());
    EngineStatus status;
    plugin->encrypt(&status.wrapper, unsigned(plain.size()), plain.data(), out.data());
    EXPECT_FALSE(status.Failed()) << status.Text();
    return out;
}

// AES in electronic code book mode with a raw key, block by block, as a reference.
std::vector<BYTE> ReferenceEcb(const BYTE* key, int keyBits, const std::vector<BYTE>& plain)
{
    // The length of plain must be a multiple of 16, since the loop always hands over a full block.
    // SetKey signals success with 0, EncryptBlock with true.
    CAesCipher cipher;
    EXPECT_EQ(cipher.SetKey(key, keyBits), 0);
    std::vector<BYTE> out(plain.size());
    for (size_t at = 0; at < plain.size(); at += 16)
        EXPECT_TRUE(cipher.EncryptBlock(plain.data() + at, out.data() + at));
    return out;
}

} // namespace

TEST(CryptPlugin, PageIsAesOfTheProgramsKeyBlockByBlock)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"Geheim 123"));
    auto holder = HolderWith(key.GetCallbackInterface());
    IKeyHolderPlugin* holders[] = {holder.get()};
    DbCrypt crypt(nullptr);
    EngineStatus status;
    IDbCryptPlugin* plugin = &crypt;
    plugin->setKey(&status.wrapper, 1, holders, "");
    ASSERT_FALSE(status.Failed()) << status.Text();

    const std::vector<BYTE> page = SamplePage();
    const std::vector<BYTE> encrypted = EncryptWith(plugin, page);
    // The database key: the first 16 bytes of SHA-256 over the password's UTF-16LE units.
    const std::u16string password = u"Geheim 123";
    BYTE digest[32];
    // The length is in bytes and leaves out the terminator: ten characters of two bytes give 20.
    CalcSha256(digest, password.data(), password.size() * 2);
    EXPECT_EQ(encrypted, ReferenceEcb(digest, 128, page)) << "512 independent blocks";
    EXPECT_EQ(std::memcmp(encrypted.data() + 160, encrypted.data() + 4096, 16), 0) << "equal blocks stay equal";

    // Source and target are the same buffer, so this also requires decryption to work in place.
    std::vector<BYTE> inPlace = encrypted;
    plugin->decrypt(&status.wrapper, unsigned(inPlace.size()), inPlace.data(), inPlace.data());
    ASSERT_FALSE(status.Failed()) << status.Text();
    EXPECT_EQ(inPlace, page);
}

// The usable holder comes last, so the plug-in has to get past each kind of unusable one to reach
// it.
TEST(CryptPlugin, KeyHoldersArePassedOverUntilOneGivesAWholeSchedule)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    const std::vector<BYTE> schedule = ScheduleBytes(key);
    std::vector<BYTE> damaged = schedule;
    // One flipped bit leaves the length at 516, so this schedule can only be turned down for its
    // content.
    damaged[100] ^= 1; // no longer the expansion of its own key

    FakeCallback oneByte(schedule, 1);   // what a server forwards of a callback that reports 1
    FakeCallback refused(schedule, 0);
    FakeCallback notGenuine(damaged, 516);
    FakeCallback good(schedule, 516);
    FakeHolder h1(&oneByte), h2(&refused), h3(&notGenuine), h4(nullptr), h5(&good);
    IKeyHolderPlugin* holders[] = {&h1, &h2, &h3, &h4, &h5};

    DbCrypt crypt(nullptr);
    EngineStatus status;
    crypt.setKey(&status.wrapper, 5, holders, "");
    EXPECT_FALSE(status.Failed()) << status.Text();
    EXPECT_TRUE(crypt.HasKey());
    // Four of the holders have a callback, and one call to each makes four; h4 has nothing to
    // call.
    EXPECT_EQ(oneByte.calls + refused.calls + notGenuine.calls + good.calls, 4);

    DbCrypt reference(nullptr);
    IKeyHolderPlugin* onlyGood[] = {&h5};
    reference.setKey(&status.wrapper, 1, onlyGood, "");
    // Equal output shows that the key in use came from h5 and not from one of the holders before
    // it.
    EXPECT_EQ(EncryptWith(&crypt, SamplePage()), EncryptWith(&reference, SamplePage()));
}

TEST(CryptPlugin, MissingKeyIsReportedWithItsName)
{
    FakeCallback oneByte(std::vector<BYTE>(516, 0), 1);
    FakeHolder holder(&oneByte);
    IKeyHolderPlugin* holders[] = {&holder};
    // A null or empty name drops out of the message together with its space. A long name is cut to
    // 31 characters, as the last case shows with a name of 40.
    const struct {
        const char* keyName;
        const char* text;
    } cases[] = {
        {"", "VL crypt key not set"},
        {nullptr, "VL crypt key not set"},
        {"sample", "VL crypt key sample not set"},
        {"a123456789b123456789c123456789d123456789", "VL crypt key a123456789b123456789c123456789d not set"},
    };
    for (const auto& c : cases) {
        DbCrypt crypt(nullptr);
        EngineStatus status;
        crypt.setKey(&status.wrapper, 1, holders, c.keyName);
        EXPECT_TRUE(status.Failed());
        EXPECT_EQ(status.Text(), c.text);
        EXPECT_FALSE(crypt.HasKey());

        // 64 bytes are four whole blocks, so the length cannot be the reason for the refusal. The
        // separate status proves that encrypt reports the text itself, not that it was left over
        // from setKey.
        std::vector<BYTE> page(64, 7), out(64, 9);
        EngineStatus encryptStatus;
        crypt.encrypt(&encryptStatus.wrapper, 64, page.data(), out.data());
        EXPECT_EQ(encryptStatus.Text(), c.text);
        EXPECT_EQ(out, std::vector<BYTE>(64, 9)) << "nothing written without a key";
    }
}

TEST(CryptPlugin, AutoConfigurationMakesAnAes256KeyFromValue)
{
    FakePluginConfig config;
    config.config.Set("Auto", "true");
    config.config.Set("Value", "Schl\xC3\xBC" "ssel");
    FakeCallback good(std::vector<BYTE>(516, 0), 516);
    FakeHolder holder(&good);
    IKeyHolderPlugin* holders[] = {&holder};
    {
        // The inner scope destroys the plug-in before the reference counts are checked below.
        DbCrypt crypt(&config);
        EngineStatus status;
        crypt.setKey(&status.wrapper, 1, holders, "");
        ASSERT_FALSE(status.Failed()) << status.Text();
        EXPECT_EQ(good.calls, 0) << "with Auto on the holders are not asked";

        // The two UTF-8 bytes C3 BC of the setting become the single unit U+00FC, so the digest
        // runs over nine units, or 18 bytes. All 32 bytes of it form the key here, where a
        // password key uses only the first 16.
        const std::u16string text = u"Schl\u00FCssel";
        BYTE digest[32];
        CalcSha256(digest, text.data(), text.size() * 2);
        const std::vector<BYTE> page = SamplePage();
        EXPECT_EQ(EncryptWith(&crypt, page), ReferenceEcb(digest, 256, page));
        EXPECT_EQ(config.refs, 2) << "the plug-in keeps the configuration";
    }
    EXPECT_EQ(config.refs, 1) << "and gives it back";
    EXPECT_EQ(config.config.refs, 1) << "every configuration it read was released";
    for (auto& [name, entry] : config.config.entries)
        EXPECT_EQ(entry->refs, 1) << name;
}

TEST(CryptPlugin, AutoSwitchFollowsTheFirstCharacter)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    auto holder = HolderWith(key.GetCallbackInterface());
    IKeyHolderPlugin* holders[] = {holder.get()};
    const struct {
        const char* autoValue;
        bool on;
    } cases[] = {{"1", true}, {"True", true}, {"true", true}, {"Yes", true}, {"y", true},
                 {"0", false}, {"false", false}, {"no", false}, {"", false}, {"on", false}};
    // Only the first character decides, in either case for t and y: "True" and "y" switch it on,
    // while "on" starts with an o and leaves it off.
    for (const auto& c : cases) {
        FakePluginConfig config;
        config.config.Set("Auto", c.autoValue);
        config.config.Set("Value", "configured");
        DbCrypt crypt(&config);
        EngineStatus status;
        crypt.setKey(&status.wrapper, 1, holders, "");
        ASSERT_FALSE(status.Failed()) << c.autoValue;
        DbCrypt fromHolder(nullptr);
        fromHolder.setKey(&status.wrapper, 1, holders, "");
        // The configured value and the holder's password give different keys, so differing pages
        // mean that Value was used and equal pages mean that the holder was.
        EXPECT_EQ(EncryptWith(&crypt, SamplePage()) != EncryptWith(&fromHolder, SamplePage()), c.on) << c.autoValue;
    }
}

// The holder here has a good key, yet the plug-in must not fall back on it once Auto is on. The
// missing key shows up only at the first encrypt, under the name passed to setKey.
TEST(CryptPlugin, AutoWithoutValueLeavesThePluginWithoutAKey)
{
    FakePluginConfig config;
    config.config.Set("Auto", "yes");
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    auto holder = HolderWith(key.GetCallbackInterface());
    IKeyHolderPlugin* holders[] = {holder.get()};
    DbCrypt crypt(&config);
    EngineStatus status;
    crypt.setKey(&status.wrapper, 1, holders, "sample");
    EXPECT_FALSE(status.Failed()) << "setKey itself reports nothing";
    EXPECT_FALSE(crypt.HasKey());
    std::vector<BYTE> page(16);
    crypt.encrypt(&status.wrapper, 16, page.data(), page.data());
    EXPECT_EQ(status.Text(), "VL crypt key sample not set");
}

TEST(CryptPlugin, SecondSetKeyChangesNothing)
{
    CryptKey first, second;
    ASSERT_TRUE(first.SetPassword(u"first"));
    ASSERT_TRUE(second.SetPassword(u"second"));
    auto h1 = HolderWith(first.GetCallbackInterface()), h2 = HolderWith(second.GetCallbackInterface());
    IKeyHolderPlugin* firstHolders[] = {h1.get()};
    IKeyHolderPlugin* secondHolders[] = {h2.get()};
    DbCrypt crypt(nullptr), reference(nullptr);
    EngineStatus status;
    crypt.setKey(&status.wrapper, 1, firstHolders, "");
    reference.setKey(&status.wrapper, 1, firstHolders, "");
    // The second call succeeds without an error, but the pages must still match those of the
    // reference, which only ever saw the first key.
    crypt.setKey(&status.wrapper, 1, secondHolders, "");
    EXPECT_FALSE(status.Failed());
    EXPECT_EQ(EncryptWith(&crypt, SamplePage()), EncryptWith(&reference, SamplePage()));
}

TEST(CryptPlugin, LengthThatIsNotWholeBlocksIsRefusedUntouched)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    auto holder = HolderWith(key.GetCallbackInterface());
    IKeyHolderPlugin* holders[] = {holder.get()};
    DbCrypt crypt(nullptr);
    EngineStatus status;
    crypt.setKey(&status.wrapper, 1, holders, "");
    // 33 bytes are two blocks and one byte over. The target has room for three blocks, so even a
    // partial write of the first two would show.
    std::vector<BYTE> source(40, 1), target(48, 2);
    crypt.encrypt(&status.wrapper, 33, source.data(), target.data());
    EXPECT_TRUE(status.Failed());
    EXPECT_EQ(target, std::vector<BYTE>(48, 2));
    // The status still carries the error of the call before, so this one must also clear it for
    // the check to pass.
    crypt.encrypt(&status.wrapper, 0, source.data(), target.data());
    EXPECT_FALSE(status.Failed()) << "an empty length is whole blocks";
}

TEST(CryptPlugin, ObjectsLiveByTheirReferences)
{
    FakePluginConfig config;
    CryptPluginFactory<DbCrypt> factory;
    EngineStatus status;
    IPluginBase* plugin = factory.createPlugin(&status.wrapper, &config);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(config.refs, 2);
    plugin->addRef();
    EXPECT_EQ(plugin->release(), 1);
    // The last release destroys the plug-in, which gives its reference to the configuration back;
    // the pointer must not be used after this.
    EXPECT_EQ(plugin->release(), 0);
    EXPECT_EQ(config.refs, 1);

    CryptPluginFactory<CryptKeyHolder> holders;
    IPluginBase* holder = holders.createPlugin(&status.wrapper, &config);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->release(), 0);
    EXPECT_EQ(config.refs, 1);
}

TEST(CryptPlugin, KeyHolderKeepsTheKeyItWasGivenWhenAttaching)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    const std::vector<BYTE> schedule = ScheduleBytes(key);
    FakeCallback whole(schedule, 516), oneByte(schedule, 1);
    CryptKeyHolder holder(nullptr);
    EngineStatus status;
    EXPECT_EQ(holder.keyHandle(&status.wrapper, "any"), nullptr) << "no key yet";

    EXPECT_EQ(holder.keyCallback(&status.wrapper, &whole), 1);
    EXPECT_EQ(whole.calls, 1) << "asked at once: a server reaches its client only while attaching";
    ICryptKeyCallback* kept = holder.keyHandle(&status.wrapper, "any");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, static_cast<ICryptKeyCallback*>(&whole));
    EXPECT_EQ(holder.keyHandle(&status.wrapper, ""), kept);
    EXPECT_EQ(holder.chainHandle(&status.wrapper), kept);
    // The buffer is larger than the schedule, so the byte at index 516 shows whether anything is
    // written past the end. One byte too few, 515, gets the answer 0 instead of a shortened key.
    std::vector<BYTE> copy(600, 0xEE);
    EXPECT_EQ(kept->callback(0, nullptr, 600, copy.data()), 516u);
    EXPECT_TRUE(std::equal(schedule.begin(), schedule.end(), copy.begin()));
    EXPECT_EQ(copy[516], 0xEE);
    EXPECT_EQ(kept->callback(0, nullptr, 515, copy.data()), 0u);
    EXPECT_EQ(whole.calls, 1) << "the client is not asked again";
    EXPECT_TRUE(holder.useOnlyOwnKeys(&status.wrapper));

    // A callback that does not give the whole schedule leaves the holder without a key.
    EXPECT_EQ(holder.keyCallback(&status.wrapper, &oneByte), 0);
    EXPECT_EQ(holder.keyHandle(&status.wrapper, "any"), nullptr);
    EXPECT_EQ(holder.keyCallback(&status.wrapper, nullptr), 0);
    EXPECT_FALSE(holder.HasKey());
}

TEST(CryptPlugin, ProgramKeyReachesThePluginThroughTheHolder)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    CryptKeyHolder holder(nullptr);
    EngineStatus status;
    ASSERT_EQ(holder.keyCallback(&status.wrapper, key.GetCallbackInterface()), 1);
    // Clearing has to come before setKey; otherwise a holder that merely passed calls on to the
    // program's key would get through this test too.
    key.Clear(); // the holder keeps its own copy
    IKeyHolderPlugin* holders[] = {&holder};
    DbCrypt crypt(nullptr);
    crypt.setKey(&status.wrapper, 1, holders, "");
    EXPECT_FALSE(status.Failed()) << status.Text();
    EXPECT_TRUE(crypt.HasKey());
}

TEST(CryptPlugin, OnlyGenuineSchedulesAreTaken)
{
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"pw"));
    std::vector<BYTE> bytes = ScheduleBytes(key);
    AesKeySchedule schedule;
    std::memcpy(&schedule, bytes.data(), sizeof schedule);
    EXPECT_TRUE(IsGenuineKeySchedule(schedule));
    // Only a decryption round key is changed, so the check has to cover that half of the schedule
    // as well as the encryption half.
    schedule.decRoundKeys[3] ^= 0x100;
    EXPECT_FALSE(IsGenuineKeySchedule(schedule));
    // Restores the good bytes first, so that the round count is the only thing wrong. AES uses 14
    // rounds for 256-bit keys and 10 for the 128-bit key of this schedule.
    std::memcpy(&schedule, bytes.data(), sizeof schedule);
    schedule.rounds = 14;
    EXPECT_FALSE(IsGenuineKeySchedule(schedule));
    AesKeySchedule zero{};
    EXPECT_FALSE(IsGenuineKeySchedule(zero));
}
