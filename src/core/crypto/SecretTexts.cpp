/*
 * Seals short secrets with AES-256-GCM and opens them again. The text functions wrap the byte
 * functions: SealSecretText turns the text into UTF-8, lets SealSecretBytes encipher it and adds
 * prefix and Base64, and OpenSecretText goes the same way back. Both byte functions fetch the key
 * through GetKey on every call and hold it in a KeyHolder, so it is wiped when they return.
 * Sealing may create the key file, opening may not.
 */
#include "core/crypto/SecretTexts.h"

#include "core/crypto/AesGcm.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/Base64.h"
#include "core/text/StringConversions.h"
#include "platform/files/KnownFolders.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using SecretKey = std::array<BYTE, kAesGcmKeySize>;

// Bound into every tag, so a text sealed for another purpose or format version does not open.
constexpr char kAssociated[] = "qrvn-sealed:1";

// Wipes the key when it leaves scope.
struct KeyHolder {
    SecretKey bytes{};
    ~KeyHolder() { SecureWipe(bytes.data(), bytes.size()); }
};

// Reads errno, so call it straight after the failed call; line is the caller's, so that the entry
// points at the failed step.
void LogErrno(const char* what, const std::string& path, int line)
{
    CString text;
    text.Format(u"%hs %hs: %hs", what, path.c_str(), std::strerror(errno));
    GetAppLog()->LogError(E_FAIL, text, CString(), 3, __FILE__, line);
}

// A file that cannot be opened gives false without a log entry, since before the first use it is
// simply missing. O_NOFOLLOW refuses a symbolic link in the key's place.
bool ReadKeyFile(const std::string& path, SecretKey& key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    ssize_t got = -1;
    // got stays -1 unless this is a regular file of the user's own, so a foreign file is refused
    // just like a short one.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid()) {
        // Whoever widened the file's rights: the key is the user's alone again.
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, 0600);
        got = ::read(fd, key.data(), key.size());
    }
    ::close(fd);
    if (got != ssize_t(key.size())) {
        GetAppLog()->LogError(E_FAIL, CString(u"The secret key file is not usable"), Utf8ToWide(path.c_str()), 2,
                              __FILE__, __LINE__);
        return false;
    }
    return true;
}

// A new key goes into a file of its own first and is then linked under the key's name, which fails when
// another process was quicker: both then use the key that won.
bool CreateKeyFile(const std::string& path)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    // Every missing folder on the way, the key's own folder last; only that one is made private.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        LogErrno("Cannot make the folder", folder, __LINE__);
        return false;
    }
    KeyHolder key;
    if (!GenerateRandomBytes(key.bytes.data(), key.bytes.size()))
        return false;
    // mkstemp writes the name it chose into temp, which the later calls use. The file lies in the
    // key's own folder because a hard link cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        LogErrno("Cannot make", temp, __LINE__);
        return false;
    }
    // The bytes are flushed to disk before link gives them the key's name, so that name does not
    // come to stand for a half-written key.
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key.bytes.data(), key.bytes.size()) ==
                                                        ssize_t(key.bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written)
        LogErrno("Cannot write", temp, __LINE__);
    else if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
        LogErrno("Cannot store", path, __LINE__);
    ::unlink(temp.c_str());
    return written;
}

// Creation is tried once. An unusable file under the key's name is not replaced: link fails with
// EEXIST, the second read refuses the file again and sealing fails.
bool GetKey(SecretKey& key, bool create)
{
    const std::string path = GetSecretKeyFilePath();
    if (ReadKeyFile(path, key))
        return true;
    return create && CreateKeyFile(path) && ReadKeyFile(path, key);
}

void LogUnopened(const char16_t* why)
{
    GetAppLog()->LogError(QRVN_E_INVALID_DATA, CString(why), CString(), 2, __FILE__, __LINE__);
}

} // namespace

std::string GetSecretKeyFilePath() { return platform::GetUserConfigHome() + "/quorvane/secret.key"; }

bool IsSealedSecretText(const CString& stored)
{
    return std::u16string_view(stored.GetString(), size_t(stored.GetLength())).starts_with(secrettext::kPrefix);
}

bool SealSecretText(const CString& clear, CString& sealed)
{
    if (clear.IsEmpty()) {
        sealed.Empty();
        return true;
    }
    CStringA utf8 = WideToUtf8(clear.GetString());
    const size_t count = size_t(utf8.GetLength());
    std::vector<BYTE> sealedBytes;
    const bool done =
        SealSecretBytes(reinterpret_cast<const BYTE*>(utf8.GetString()), count, kAssociated, sealedBytes);
    SecureWipe(utf8.GetBuffer(), count);
    if (!done)
        return false;
    // A 5-byte secret gives 12 + 5 + 16 = 33 sealed bytes, hence 44 Base64 characters and, with
    // the 14 of the prefix, a text of 58.
    sealed = CString(secrettext::kPrefix) +
             Utf8ToWide(Base64EncodeToString(sealedBytes.data(), sealedBytes.size()).c_str());
    return true;
}

bool SealSecretBytes(const BYTE* clear, size_t count, const char* purpose, std::vector<BYTE>& sealed)
{
    KeyHolder key;
    if (!GetKey(key.bytes, true))
        return false;
    // Built aside and swapped in at the end, so a failure leaves sealed alone. The nonce is drawn
    // anew for each call, as GCM must not use one twice under the same key.
    std::vector<BYTE> out(kAesGcmNonceSize + count + kAesGcmTagSize);
    BYTE* nonce = out.data();
    BYTE* body = nonce + kAesGcmNonceSize;
    if (!GenerateRandomBytes(nonce, kAesGcmNonceSize) ||
        !AesGcmSeal(key.bytes.data(), nonce, purpose, std::strlen(purpose), clear, count, body, body + count))
        return false;
    sealed.swap(out);
    return true;
}

bool OpenSecretText(const CString& stored, CString& clear)
{
    if (!IsSealedSecretText(stored)) {
        clear = stored;
        return true;
    }
    // For a sealed text, stored and clear must be different objects, or this would empty the text
    // before it is decoded.
    clear.Empty();
    const CStringA encoded = WideToUtf8(stored.Mid(int(std::size(secrettext::kPrefix) - 1)).GetString());
    std::vector<BYTE> bytes;
    if (Base64DecodeToBytes(std::string_view(encoded.GetString(), size_t(encoded.GetLength())), bytes) != S_OK) {
        LogUnopened(u"A sealed secret is damaged");
        return false;
    }
    std::vector<BYTE> plain;
    if (!OpenSecretBytes(bytes.data(), bytes.size(), kAssociated, plain))
        return false;
    plain.push_back(0);
    clear = Utf8ToWide(reinterpret_cast<const char*>(plain.data()));
    SecureWipe(plain.data(), plain.size());
    return true;
}

bool OpenSecretBytes(const BYTE* sealed, size_t size, const char* purpose, std::vector<BYTE>& clear)
{
    // Nonce and tag alone, 28 bytes, stand for an empty secret; with fewer, the subtraction for
    // count would wrap around.
    if (size < kAesGcmNonceSize + kAesGcmTagSize) {
        LogUnopened(u"A sealed secret is damaged");
        return false;
    }
    KeyHolder key;
    // No key is made here, since a new one could not open what an older one sealed.
    if (!GetKey(key.bytes, false)) {
        LogUnopened(u"A sealed secret cannot be opened without the user's key");
        return false;
    }
    const size_t count = size - kAesGcmNonceSize - kAesGcmTagSize;
    // One byte of room beyond the secret, so a caller can end it with a NUL without the vector moving
    // (and leaving an unwiped copy behind).
    std::vector<BYTE> plain(count + 1);
    plain.resize(count);
    const BYTE* body = sealed + kAesGcmNonceSize;
    if (!AesGcmOpen(key.bytes.data(), sealed, purpose, std::strlen(purpose), body, count, plain.data(),
                    body + count)) {
        LogUnopened(u"A sealed secret does not open with the user's key");
        return false;
    }
    // After the swap plain holds the caller's former bytes, and those are what is wiped.
    clear.swap(plain);
    SecureWipe(plain.data(), plain.size());
    return true;
}
