#include "platform/base/UserAccounts.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// An entry with a very long member list could otherwise make the buffer grow without end.
constexpr size_t kMaxEntryBuffer = 16u << 20;

// Runs a reentrant look-up (getpwuid_r, getgrgid_r) with a buffer of the size the system suggests,
// doubled while the entry does not fit. True when the entry was found and filled in.
template <typename Entry, typename Id, typename LookUp>
bool LookUpEntry(Id id, int suggestedSizeName, LookUp lookUp, Entry& entry, std::vector<char>& buffer)
{
    long suggested = ::sysconf(suggestedSizeName);
    size_t size = suggested > 0 ? static_cast<size_t>(suggested) : 1024;
    for (;;) {
        buffer.resize(size);
        Entry* found = nullptr;
        int err = lookUp(id, &entry, buffer.data(), buffer.size(), &found);
        if (err == 0)
            return found != nullptr;
        if (err == EINTR)
            continue;
        if (err != ERANGE || size >= kMaxEntryBuffer)
            return false;
        size *= 2;
    }
}

std::optional<std::string> UserField(uid_t uid, char* passwd::*field)
{
    passwd entry{};
    std::vector<char> buffer;
    if (!LookUpEntry(uid, _SC_GETPW_R_SIZE_MAX, ::getpwuid_r, entry, buffer) || !(entry.*field))
        return std::nullopt;
    return std::string(entry.*field);
}

} // namespace

std::optional<std::string> LookUpUserName(uid_t uid)
{
    return UserField(uid, &passwd::pw_name);
}

std::optional<std::string> LookUpUserHome(uid_t uid)
{
    return UserField(uid, &passwd::pw_dir);
}

std::optional<std::string> LookUpGroupName(gid_t gid)
{
    group entry{};
    std::vector<char> buffer;
    if (!LookUpEntry(gid, _SC_GETGR_R_SIZE_MAX, ::getgrgid_r, entry, buffer) || !entry.gr_name)
        return std::nullopt;
    return std::string(entry.gr_name);
}

} // namespace platform
