/*
 * Describes private folder rights in the platform's text form and creates folders with them, or
 * plain folders on 9x systems. createPrivateFolder gets the text from privateFolderRights, which
 * needs the user's SID from currentUserSid, turns it into a security descriptor and passes that to
 * CreateDirectoryA. createPrivateTemporaryFolder names a folder in the temporary directory after a
 * new GUID and hands it to createPrivateFolder. The advapi32 calls are looked up at run time, and
 * LocalMemory frees what they allocate.
 */
#include "setup/platform/PrivateFolder.h"

#include "setup/platform/WindowsVersion.h"
#include "setup/text/TextNumber.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>
#include <objbase.h>
#include <sddl.h>

#include <vector>

namespace {

// The calls of Windows 2000 and later are taken at run time, so that the
// programs still start on the systems before it.
using SidToText = BOOL(WINAPI*)(PSID, LPSTR*);
using TextToDescriptor = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);

// Looks only in an advapi32 already loaded in the process and never loads it; any failure gives a
// null pointer.
template <class Function> Function advapiFunction(const char* name) {
    const HMODULE advapi = GetModuleHandleA("advapi32.dll");
    return advapi == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(advapi, name)));
}

// Memory that the platform allocated with LocalAlloc, freed on destruction.
template <class Pointer> class LocalMemory {
public:
    LocalMemory() = default;
    ~LocalMemory() {
        if (pointer_ != nullptr)
            LocalFree(pointer_);
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    // Gives an allocating call the pointer's address; the destructor then frees what it stored
    // there.
    Pointer* receive() { return &pointer_; }
    Pointer get() const { return pointer_; }

private:
    Pointer pointer_ = nullptr;
};

// The SID of the user this process runs as, in its text form; empty when it
// cannot be had.
std::string currentUserSid() {
    const auto sidToText = advapiFunction<SidToText>("ConvertSidToStringSidA");
    HANDLE opened = nullptr;
    if (sidToText == nullptr || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return std::string();
    const OwnedHandle token(opened);
    DWORD size = 0;
    // This first call, without a buffer, only reports the size needed; a size below TOKEN_USER
    // means the query failed.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER))
        return std::string();
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::string();
    LocalMemory<LPSTR> text;
    if (!sidToText(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, text.receive()))
        return std::string();
    // Copied into the returned string before the destructor of `text` frees the platform's copy.
    return text.get();
}

bool keepsAccessRights() {
    try {
        return !WindowsVersion().is9x();
    } catch (...) {
        return true; // when in doubt, ask for the rights; making the folder then fails cleanly
    }
}

} // namespace

std::string privateFolderRights() {
    const std::string user = currentUserSid();
    // The SID is the third entry, so a missing SID gives an empty text rather than rights without
    // the user.
    return user.empty() ? user : "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + user + ")";
}

bool createPrivateFolder(const std::string& path) {
    if (!keepsAccessRights())
        return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
    const auto textToDescriptor =
        advapiFunction<TextToDescriptor>("ConvertStringSecurityDescriptorToSecurityDescriptorA");
    const std::string rights = privateFolderRights();
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (textToDescriptor == nullptr || rights.empty() ||
        !textToDescriptor(rights.c_str(), SDDL_REVISION_1, descriptor.receive(), nullptr))
        return false;
    // The descriptor stays allocated until the function returns, after CreateDirectoryA has used
    // it.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.get(), FALSE};
    return CreateDirectoryA(path.c_str(), &attributes) != FALSE;
}

std::string createPrivateTemporaryFolder(const std::string& prefix) {
    char directory[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof directory, directory);
    GUID guid = {};
    // A length of at least the buffer's size means the path did not fit.
    if (length == 0 || length >= sizeof directory || FAILED(CoCreateGuid(&guid)))
        return std::string();
    // Data1, Data2 and Data3 take 8, 4 and 4 digits and each of Data4's 8 bytes takes 2, 32 digits
    // in all.
    std::string digits = hexadecimalText(guid.Data1, 8) + hexadecimalText(guid.Data2, 4) +
                         hexadecimalText(guid.Data3, 4);
    for (const unsigned char byte : guid.Data4)
        digits += hexadecimalText(byte, 2);
    std::string path(directory, length);
    // Adds a separator only where the temporary path lacks one, so the prefix never joins the last
    // folder's name.
    if (path.back() != '\\')
        path += '\\';
    path += prefix + digits;
    return createPrivateFolder(path) ? path : std::string();
}
