#include "core/crypto/EncryptedContainer.h"

#include "core/log/CLogMan.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h> // fsync
#include <vector>

namespace {

constexpr BYTE kMagic[5] = {'V', 'L', 'E', 'N', 'C'};
constexpr BYTE kFormatVersion = 1;
constexpr size_t kHeaderSize = 7;
constexpr size_t kBlock = kCipherBlockSize;
constexpr size_t kKeySize = 32;            // AES-256
constexpr size_t kMacSize = kSha256Size;
constexpr size_t kSessionSize = 3 * kBlock; // IV2 followed by K2
constexpr size_t kTrailerSize = 1 + kMacSize;
constexpr int kKeyDerivationRounds = 8192;
constexpr int kRandomOutputsPerValue = 256;
constexpr size_t kRandomOutputSize = 32;

// Key material on the stack, wiped on every way out of the function that holds it.
template <size_t N>
struct SecretBytes {
    BYTE data[N] = {};
    SecretBytes() = default;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { SecureWipe(data, N); }
};

HRESULT LogContainerError(HRESULT code, const char16_t* text, int line)
{
    return GetAppLog()->LogError(code, CString(text), CString(), 3, __FILE__, line);
}

// The time taken must not tell an attacker how many leading bytes of a forged code were right.
bool MacsEqual(const BYTE* a, const BYTE* b)
{
    volatile BYTE difference = 0;
    for (size_t i = 0; i < kMacSize; ++i)
        difference = BYTE(difference | (a[i] ^ b[i]));
    return difference == 0;
}

void XorBlock(BYTE* block, const BYTE* with)
{
    for (size_t i = 0; i < kBlock; ++i)
        block[i] ^= with[i];
}

bool WriteBytes(FILE* output, const void* bytes, size_t count)
{
    return std::fwrite(bytes, 1, count, output) == count;
}

bool ReadExactly(FILE* input, void* bytes, size_t count)
{
    return std::fread(bytes, 1, count, input) == count;
}

// One 16-byte value: the first half of SHA-256 over 256 successive 32-byte outputs of the strong
// random generator, so that no single output of the generator appears in the file.
bool MakeRandomValue(BYTE* value)
{
    CSha256 sha;
    if (!sha.IsValid())
        return false;
    SecretBytes<kRandomOutputSize> output;
    for (int i = 0; i < kRandomOutputsPerValue; ++i) {
        if (!GenerateRandomBytes(output.data, kRandomOutputSize))
            return false;
        sha.Update(output.data, kRandomOutputSize);
    }
    SecretBytes<kSha256Size> digest;
    if (!sha.Finish(digest.data))
        return false;
    std::memcpy(value, digest.data, kBlock);
    return true;
}

// K1: d = IV1 followed by 16 zero bytes; 8192 times d = SHA-256(d followed by the password's
// UTF-16LE bytes).
bool DerivePasswordKey(const BYTE* iv1, const char16_t* password, int passwordLength, BYTE* key)
{
    const size_t units = (password && passwordLength > 0) ? size_t(passwordLength) : 0;
    std::vector<BYTE> buffer(kKeySize + 2 * units, 0);
    std::memcpy(buffer.data(), iv1, kBlock);
    for (size_t i = 0; i < units; ++i) {
        buffer[kKeySize + 2 * i] = BYTE(password[i] & 0xFF);
        buffer[kKeySize + 2 * i + 1] = BYTE(password[i] >> 8);
    }
    SecretBytes<kSha256Size> digest;
    bool done = true;
    for (int round = 0; round < kKeyDerivationRounds && done; ++round) {
        done = CalcSha256(digest.data, buffer.data(), buffer.size());
        std::memcpy(buffer.data(), digest.data, kKeySize);
    }
    if (done)
        std::memcpy(key, buffer.data(), kKeySize);
    SecureWipe(buffer.data(), buffer.size());
    return done;
}

// A key at work: AES-256 on the blocks and HMAC-SHA256 over the enciphered blocks, both under the
// same 32-byte key (the password key for the container key, the container key for the data).
struct BlockKey {
    explicit BlockKey(const BYTE* key) : mac(key, kKeySize)
    {
        ready = cipher.SetKey(key, int(kKeySize * 8)) == 0 && mac.IsValid();
    }
    CAesCipher cipher;
    CHmacSha256 mac;
    bool ready = false; // false when the library did not take the key
};

// K1, from IV1 and the password, at work on the container key; S_OK or the logged failure.
HRESULT SetUpPasswordKey(const BYTE* iv1, const char16_t* password, int passwordLength,
                         std::optional<BlockKey>& headerKey)
{
    SecretBytes<kKeySize> passwordKey;
    if (!DerivePasswordKey(iv1, password, passwordLength, passwordKey.data))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot derive the container key", __LINE__);
    headerKey.emplace(passwordKey.data);
    if (!headerKey->ready)
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot set up the container key", __LINE__);
    return S_OK;
}

// K2, which follows IV2 in the session bytes, at work on the data; S_OK or the logged failure.
HRESULT SetUpDataKey(const BYTE* session, std::optional<BlockKey>& dataKey)
{
    dataKey.emplace(session + kBlock);
    if (!dataKey->ready)
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot set up the data key", __LINE__);
    return S_OK;
}

} // namespace

HRESULT WriteEncryptedContainer(FILE* input, FILE* output, const char16_t* password, int passwordLength)
{
    // IV2 and K2 first, IV1 last, each from its own batch of random outputs.
    SecretBytes<kSessionSize> session;
    for (size_t offset = 0; offset < kSessionSize; offset += kBlock)
        if (!MakeRandomValue(session.data + offset))
            return LogContainerError(QRVN_E_INTERNAL, u"No random numbers for the container key", __LINE__);

    const BYTE header[kHeaderSize] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], kMagic[4], kFormatVersion, 0};
    if (!WriteBytes(output, header, kHeaderSize))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container header", __LINE__);
    BYTE iv1[kBlock];
    if (!MakeRandomValue(iv1))
        return LogContainerError(QRVN_E_INTERNAL, u"No random numbers for the container key", __LINE__);
    if (!WriteBytes(output, iv1, kBlock))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container header", __LINE__);

    std::optional<BlockKey> headerKey;
    const HRESULT headerKeyed = SetUpPasswordKey(iv1, password, passwordLength, headerKey);
    if (FAILED(headerKeyed))
        return headerKeyed;

    BYTE previous[kBlock];
    std::memcpy(previous, iv1, kBlock);
    for (size_t offset = 0; offset < kSessionSize; offset += kBlock) {
        BYTE block[kBlock];
        std::memcpy(block, session.data + offset, kBlock);
        XorBlock(block, previous);
        if (!headerKey->cipher.EncryptBlock(block, block))
            return LogContainerError(QRVN_E_INTERNAL, u"Cannot encipher the container key", __LINE__);
        headerKey->mac.Update(block, kBlock);
        if (!WriteBytes(output, block, kBlock))
            return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container key", __LINE__);
        std::memcpy(previous, block, kBlock);
    }
    BYTE mac[kMacSize];
    if (!headerKey->mac.Finish(mac) || !WriteBytes(output, mac, kMacSize))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container key's code", __LINE__);

    std::optional<BlockKey> dataKey;
    const HRESULT dataKeyed = SetUpDataKey(session.data, dataKey);
    if (FAILED(dataKeyed))
        return dataKeyed;
    std::memcpy(previous, session.data, kBlock);
    SecureWipe(session.data, kSessionSize);

    // The unused tail of the last block is zero: it carries nothing of earlier blocks.
    SecretBytes<kBlock> piece;
    size_t lastLength = 0;
    for (;;) {
        std::memset(piece.data, 0, kBlock);
        const size_t got = std::fread(piece.data, 1, kBlock, input);
        if (got == 0)
            break;
        XorBlock(piece.data, previous);
        if (!dataKey->cipher.EncryptBlock(piece.data, piece.data))
            return LogContainerError(QRVN_E_INTERNAL, u"Cannot encipher the data", __LINE__);
        dataKey->mac.Update(piece.data, kBlock);
        if (!WriteBytes(output, piece.data, kBlock))
            return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container data", __LINE__);
        std::memcpy(previous, piece.data, kBlock);
        lastLength = got;
    }
    if (std::ferror(input) || !std::feof(input))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot read the data to protect", __LINE__);

    const BYTE sizeByte = BYTE(lastLength % kBlock);
    if (!WriteBytes(output, &sizeByte, 1) || !dataKey->mac.Finish(mac) || !WriteBytes(output, mac, kMacSize))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the container's end", __LINE__);
    if (std::fflush(output) != 0)
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot flush the container", __LINE__);
    return S_OK;
}

HRESULT ReadEncryptedContainer(FILE* input, FILE* output, const char16_t* password, int passwordLength)
{
    BYTE header[kHeaderSize];
    if (!ReadExactly(input, header, kHeaderSize))
        return LogContainerError(QRVN_E_INVALID_DATA, u"The file is too short for a protected container", __LINE__);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        CString text;
        text.Format(u"The file is not a protected container (it begins with %02x %02x %02x %02x %02x)", header[0],
                    header[1], header[2], header[3], header[4]);
        return GetAppLog()->LogError(QRVN_E_INVALID_DATA, text, CString(), 3, __FILE__, __LINE__);
    }
    if (header[5] != kFormatVersion) {
        CString text;
        text.Format(u"Unknown protected container version %d", int(header[5]));
        return GetAppLog()->LogError(QRVN_E_INTERNAL, text, CString(), 3, __FILE__, __LINE__);
    }

    BYTE iv1[kBlock];
    BYTE encipheredSession[kSessionSize];
    BYTE storedMac[kMacSize];
    if (!ReadExactly(input, iv1, kBlock) || !ReadExactly(input, encipheredSession, kSessionSize) ||
        !ReadExactly(input, storedMac, kMacSize))
        return LogContainerError(QRVN_E_INTERNAL, u"The protected container's header is cut short", __LINE__);

    std::optional<BlockKey> headerKey;
    const HRESULT headerKeyed = SetUpPasswordKey(iv1, password, passwordLength, headerKey);
    if (FAILED(headerKeyed))
        return headerKeyed;

    SecretBytes<kSessionSize> session;
    const BYTE* previous = iv1;
    for (size_t offset = 0; offset < kSessionSize; offset += kBlock) {
        const BYTE* block = encipheredSession + offset;
        headerKey->mac.Update(block, kBlock);
        if (!headerKey->cipher.DecryptBlock(block, session.data + offset))
            return LogContainerError(QRVN_E_INTERNAL, u"Cannot decipher the container key", __LINE__);
        XorBlock(session.data + offset, previous);
        previous = block;
    }
    BYTE mac[kMacSize];
    if (!headerKey->mac.Finish(mac))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot check the container key", __LINE__);
    if (!MacsEqual(mac, storedMac))
        return LogContainerError(QRVN_E_WRONG_CONTAINER_PASSWORD,
                                 u"The password does not open the protected container", __LINE__);

    std::optional<BlockKey> dataKey;
    const HRESULT dataKeyed = SetUpDataKey(session.data, dataKey);
    if (FAILED(dataKeyed))
        return dataKeyed;
    BYTE chain[kBlock];
    std::memcpy(chain, session.data, kBlock);
    SecureWipe(session.data, kSessionSize);

    SecretBytes<kBlock> plain;
    auto decipherBlock = [&](const BYTE* block) {
        dataKey->mac.Update(block, kBlock);
        if (!dataKey->cipher.DecryptBlock(block, plain.data))
            return false;
        XorBlock(plain.data, chain);
        std::memcpy(chain, block, kBlock);
        return true;
    };

    // The last 33 bytes (size byte and code) are held back, so each block is known to be the last
    // data block or not before it is written: a window of 48 bytes read ahead, then 16 at a time.
    // The last block waits in plain until the code is checked.
    BYTE window[3 * kBlock + kBlock];
    const BYTE* trailer = window;
    bool hasLastBlock = false;
    size_t got = std::fread(window, 1, 3 * kBlock, input);
    if (got < 3 * kBlock) {
        if (std::ferror(input) || got != kTrailerSize)
            return LogContainerError(QRVN_E_INTERNAL, u"The protected container is damaged or cut short", __LINE__);
    } else {
        for (;;) {
            got = std::fread(window + 3 * kBlock, 1, kBlock, input);
            if (got == kBlock) {
                if (!decipherBlock(window) || !WriteBytes(output, plain.data, kBlock))
                    return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the plain data", __LINE__);
                std::memmove(window, window + kBlock, 3 * kBlock);
                continue;
            }
            if (std::ferror(input) || got != 1)
                return LogContainerError(QRVN_E_INTERNAL, u"The protected container is damaged or cut short", __LINE__);
            if (!decipherBlock(window))
                return LogContainerError(QRVN_E_INTERNAL, u"Cannot decipher the data", __LINE__);
            hasLastBlock = true;
            trailer = window + kBlock;
            break;
        }
    }

    if (!dataKey->mac.Finish(mac) || !MacsEqual(mac, trailer + 1))
        return LogContainerError(QRVN_E_INTERNAL, u"The protected container's data is damaged", __LINE__);
    // The size byte is not covered by the code, so only what the writer can have written counts: a
    // count below 16 (0 without data) whose dropped tail of the last block is zero, as the writer
    // leaves it. Anything else is damage, and must not silently cut the data.
    const size_t sizeByte = trailer[0];
    const size_t keep = sizeByte ? sizeByte : (hasLastBlock ? kBlock : 0);
    bool sizeFits = sizeByte < kBlock && (hasLastBlock || sizeByte == 0);
    for (size_t i = keep; sizeFits && i < kBlock; ++i)
        sizeFits = plain.data[i] == 0;
    if (!sizeFits)
        return LogContainerError(QRVN_E_INTERNAL, u"The protected container's size byte is damaged", __LINE__);
    if (hasLastBlock && !WriteBytes(output, plain.data, keep))
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot write the plain data", __LINE__);
    if (std::fflush(output) != 0)
        return LogContainerError(QRVN_E_INTERNAL, u"Cannot flush the plain data", __LINE__);
    return S_OK;
}

namespace {

using ContainerStep = HRESULT (*)(FILE*, FILE*, const char16_t*, int);

HRESULT LogFileError(const char16_t* what, const CString& path, int error, int line)
{
    CString text;
    text.Format(u"%s %s (errno %d)", what, path.GetString(), error);
    return GetAppLog()->LogError(E_UNEXPECTED, text, CString(), 3, __FILE__, line);
}

// A new file in the target's folder, so that moving it over the target is a rename on one file
// system. Created exclusively, with the permissions an ordinary new file gets.
FILE* CreateFileBeside(const CString& targetPath, std::string& createdPath)
{
    const std::string target = CStringA(targetPath).GetString();
    for (int attempt = 0; attempt < 16; ++attempt) {
        BYTE random[6];
        if (!GenerateRandomBytes(random, sizeof random))
            break;
        char suffix[2 * sizeof random + 1];
        for (size_t i = 0; i < sizeof random; ++i)
            std::snprintf(suffix + 2 * i, 3, "%02x", random[i]);
        std::string candidate = target + ".~" + suffix + ".tmp";
        if (FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            createdPath = std::move(candidate);
            return file;
        }
        if (errno != EEXIST)
            return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

// Runs a container step from the source file into a new file beside the target and, when the step
// succeeded, puts that file in place of the target. On failure nothing is left behind.
HRESULT TransformFile(ContainerStep step, const char16_t* action, LPCWSTR sourcePath, LPCWSTR targetPath,
                      LPCWSTR password)
{
    const CString source(sourcePath ? sourcePath : u"");
    const CString target(targetPath ? targetPath : u"");
    FILE* input = std::fopen(CStringA(source).GetString(), "rb");
    if (!input)
        return LogFileError(u"Cannot open", source, errno, __LINE__);
    std::string tempPath;
    FILE* output = target.IsEmpty() ? nullptr : CreateFileBeside(target, tempPath);
    if (!output) {
        const int error = target.IsEmpty() ? ENOENT : errno;
        std::fclose(input);
        return LogFileError(u"Cannot create a file beside", target, error, __LINE__);
    }

    const int passwordLength = password ? int(std::char_traits<char16_t>::length(password)) : 0;
    HRESULT hr = step(input, output, password, passwordLength);
    std::fclose(input);
    // The file must be on the disk before it replaces the target, or a crash could leave an empty
    // target where the old one was.
    if (hr == S_OK && ::fsync(::fileno(output)) != 0)
        hr = LogContainerError(QRVN_E_INTERNAL, u"Cannot write the result to the disk", __LINE__);
    if (std::fclose(output) != 0 && hr == S_OK)
        hr = LogContainerError(QRVN_E_INTERNAL, u"Cannot close the result", __LINE__);
    if (hr == S_OK && std::rename(tempPath.c_str(), CStringA(target).GetString()) != 0)
        hr = LogFileError(u"Cannot replace", target, errno, __LINE__);
    if (hr != S_OK) {
        std::remove(tempPath.c_str());
        CString text;
        text.Format(u"%s %s into %s failed", action, source.GetString(), target.GetString());
        GetAppLog()->LogError(hr, text, CString(), 3, __FILE__, __LINE__);
    }
    return hr;
}

} // namespace

HRESULT EncryptFileWithPassword(LPCWSTR sourcePath, LPCWSTR targetPath, LPCWSTR password)
{
    return TransformFile(WriteEncryptedContainer, u"Protecting", sourcePath, targetPath, password);
}

HRESULT DecryptFileWithPassword(LPCWSTR containerPath, LPCWSTR targetPath, LPCWSTR password)
{
    return TransformFile(ReadEncryptedContainer, u"Opening", containerPath, targetPath, password);
}
