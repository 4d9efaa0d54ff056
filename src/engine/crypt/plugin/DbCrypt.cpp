/*
 * Encrypts and decrypts database pages for the engine with one AES schedule held in m_key. setKey
 * obtains it, first from the plug-in's configuration and, unless that is switched on, from the key
 * holders in turn. encrypt and decrypt both go through Transform, which refuses to work without a
 * key and builds a fresh CPageCipher on each call. Failures reach the engine as error text in the
 * status, not as return values.
 */
#include "engine/crypt/plugin/DbCrypt.h"

#include "engine/crypt/plugin/CPageCipher.h"
#include "engine/crypt/plugin/CryptPluginNames.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/text/StringConversions.h"

#include <cstring>
#include <ibase.h>
#include <new>
#include <vector>

using namespace Firebird;

namespace {

// Puts one engine error with our text into the status (the status keeps its own copy of the text).
void SetErrorText(CheckStatusWrapper* status, const std::string& text)
{
    // The vector carries the text as a pointer cast to a number, so the string must stay alive
    // until setErrors returns.
    const ISC_STATUS vector[] = {isc_arg_gds, isc_random, isc_arg_string, ISC_STATUS(text.c_str()), isc_arg_end};
    status->setErrors(vector);
}

bool Failed(const CheckStatusWrapper* status)
{
    return (status->getState() & IStatus::STATE_ERRORS) != 0;
}

bool IsSwitchedOn(const char* value)
{
    // strchr also finds the terminating zero of its string, so without the test before it an empty
    // value would count as switched on.
    return value != nullptr && value[0] != 0 && std::strchr("1TtYy", value[0]) != nullptr;
}

// The configured key text as the key of a 256-bit schedule: SHA-256 over its UTF-16LE units.
AesKeySchedulePtr ScheduleFromKeyText(const char* utf8)
{
    const CStringW text = Utf8ToWide(utf8);
    std::vector<BYTE> bytes(2 * size_t(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        // Low byte first: "A" (0x0041) becomes 41 00. The order is part of the key, since another
        // one would give a different digest.
        bytes[2 * size_t(i)] = BYTE(text[i] & 0xFF);
        bytes[2 * size_t(i) + 1] = BYTE(text[i] >> 8);
    }
    BYTE digest[kSha256Size];
    const bool hashed = CalcSha256(digest, bytes.data(), bytes.size());
    SecureWipe(bytes.data(), bytes.size());
    AesKeySchedulePtr schedule;
    AesKeySchedule expanded;
    if (hashed && AesSetupKeySchedule(expanded, digest, 256) == 0)
        schedule.reset(new (std::nothrow) AesKeySchedule(expanded));
    SecureWipe(&expanded, sizeof expanded);
    SecureWipe(digest, sizeof digest);
    return schedule;
}

// The entry's value, or null when the entry is missing; false on an error in the status.
bool FindEntry(CheckStatusWrapper* status, IConfig* config, const char* name, IConfigEntry*& entry)
{
    entry = config->find(status, name);
    return !Failed(status);
}

} // namespace

DbCrypt::DbCrypt(IPluginConfig* config) : m_config(config)
{
    if (m_config)
        m_config->addRef();
}

DbCrypt::~DbCrypt()
{
    if (m_config)
        m_config->release();
}

void DbCrypt::addRef()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

int DbCrypt::release()
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
        return 0;
    }
    return 1;
}

void DbCrypt::setOwner(IReferenceCounted* owner)
{
    m_owner = owner;
}

IReferenceCounted* DbCrypt::getOwner()
{
    return m_owner;
}

std::string DbCrypt::FormatMissingKeyText() const
{
    // With the name K1 this gives "VL crypt key K1 not set", without a name "VL crypt key not
    // set".
    std::string text = "VL crypt key ";
    if (!m_keyName.empty())
        text += m_keyName + " ";
    return text + "not set";
}

void DbCrypt::ReportMissingKey(CheckStatusWrapper* status) const
{
    SetErrorText(status, FormatMissingKeyText());
}

void DbCrypt::setKey(CheckStatusWrapper* status, unsigned length, IKeyHolderPlugin** sources, const char* keyName)
{
    status->init();
    // A key once taken stays for the life of the object; later calls succeed without looking at
    // their arguments.
    if (m_key)
        return;
    // strnlen bounds the read as well as the stored length, so a longer name is cut at
    // kMaxKeyNameLength.
    m_keyName = keyName ? std::string(keyName, strnlen(keyName, kMaxKeyNameLength)) : std::string();

    bool configured = false;
    // Ends here when the key was taken, when the status already holds an error (which the
    // missing-key text must not replace), or when "Auto" is on. In that last case a missing key is
    // reported by Transform, when the first page is asked for.
    if (TakeKeyFromConfiguration(status, configured) || Failed(status) || configured)
        return;
    if (TakeKeyFromHolders(status, length, sources) || Failed(status))
        return;
    m_key.reset();
    ReportMissingKey(status);
}

bool DbCrypt::TakeKeyFromConfiguration(CheckStatusWrapper* status, bool& configured)
{
    configured = false;
    if (!m_config)
        return false;
    IConfig* config = m_config->getDefaultConfig(status);
    if (Failed(status) || !config)
        return false;
    bool taken = false;
    IConfigEntry* automatic = nullptr;
    if (FindEntry(status, config, cryptplugin::kAutoEntry, automatic) && automatic) {
        if (IsSwitchedOn(automatic->getValue())) {
            // With "Auto" on the holders are not asked, key text or not.
            configured = true;
            IConfigEntry* value = nullptr;
            if (FindEntry(status, config, cryptplugin::kValueEntry, value) && value) {
                const char* text = value->getValue();
                if (text != nullptr && text[0] != 0) {
                    m_key = ScheduleFromKeyText(text);
                    taken = m_key != nullptr;
                }
                // Released only now because text was obtained from this entry and had to be used
                // up first.
                value->release();
            }
        }
        automatic->release();
    }
    config->release();
    return taken;
}

bool DbCrypt::TakeKeyFromHolders(CheckStatusWrapper* status, unsigned length, IKeyHolderPlugin** sources)
{
    // The order of the holders decides: the first one that delivers a genuine schedule wins. A
    // null holder, one without a callback or one with an unusable reply is passed over, while an
    // error in the status ends the search.
    for (unsigned i = 0; sources != nullptr && i < length; ++i) {
        if (sources[i] == nullptr)
            continue;
        ICryptKeyCallback* callback = sources[i]->keyHandle(status, m_keyName.c_str());
        if (Failed(status))
            return false;
        if (callback == nullptr)
            continue;
        AesKeySchedule received;
        // All 516 bytes must arrive: a server passes on only as many bytes as the client's callback
        // reports, and a part of a schedule is no key.
        const unsigned delivered = callback->callback(0, nullptr, kAesKeyScheduleSize, &received);
        const bool usable = delivered == kAesKeyScheduleSize && IsGenuineKeySchedule(received);
        if (usable)
            m_key.reset(new (std::nothrow) AesKeySchedule(received));
        // Wiped before the result is looked at, so the stack copy is cleared whether the loop
        // returns or goes on.
        SecureWipe(&received, sizeof received);
        // If the allocation failed, m_key is null although the schedule was usable, and the next
        // holder is tried.
        if (usable && m_key)
            return true;
    }
    return false;
}

void DbCrypt::encrypt(CheckStatusWrapper* status, unsigned length, const void* from, void* to)
{
    Transform(status, length, from, to, true);
}

void DbCrypt::decrypt(CheckStatusWrapper* status, unsigned length, const void* from, void* to)
{
    Transform(status, length, from, to, false);
}

void DbCrypt::Transform(CheckStatusWrapper* status, unsigned length, const void* from, void* to, bool encrypt)
{
    status->init();
    if (!m_key) {
        ReportMissingKey(status);
        return;
    }
    // An incomplete block would stay readable (or be cut), so such a length is refused untouched.
    if (length % kCipherBlockSize != 0) {
        // For example, 4100 leaves a remainder of 4 and is refused, while 4096 is 256 whole blocks
        // and passes.
        SetErrorText(status, "VL crypt length " + std::to_string(length) + " is not a multiple of 16");
        return;
    }
    // A local cipher object keeps calls apart: they share only m_key, which is read here and not
    // changed.
    CPageCipher cipher;
    if (!cipher.SetKey(*m_key)) {
        SetErrorText(status, "VL crypt cipher not available");
        return;
    }
    // The cipher works in place, so the input is first moved to the output buffer. memmove allows
    // the two to overlap, and with equal pointers there is nothing to move.
    if (from != to && length != 0)
        std::memmove(to, from, length);
    BYTE* data = static_cast<BYTE*>(to);
    if (!(encrypt ? cipher.Encrypt(data, length) : cipher.Decrypt(data, length)))
        SetErrorText(status, "VL crypt cipher failed");
}

void DbCrypt::setInfo(CheckStatusWrapper* status, IDbCryptInfo* /*info*/)
{
    // Nothing of the info is kept, as the result for a page depends only on the key and the page's
    // bytes.
    status->init();
}
