#include "setup/platform/PrivateFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::ScratchFolder;

// The entries of an access list: the text form of each SID with its type,
// its inheritance flags and its access mask.
struct AccessList {
    bool read = false;
    bool isProtected = false;
    std::set<std::string> allowed; // the SIDs of the entries that allow
    std::vector<std::string> entries;
};

AccessList accessListOf(PSECURITY_DESCRIPTOR descriptor) {
    AccessList list;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present ||
        acl == nullptr)
        return list;
    list.read = true;
    list.isProtected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(acl, index, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        char* text = nullptr;
        if (!ConvertSidToStringSidA(&allowed->SidStart, &text))
            continue;
        const std::string sid = text;
        LocalFree(text);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE)
            list.allowed.insert(sid);
        list.entries.push_back(std::to_string(header->AceType) + " " +
                               std::to_string(header->AceFlags) + " " +
                               std::to_string(allowed->Mask) + " " + sid);
    }
    return list;
}

AccessList accessListOf(const std::string& path) {
    DWORD size = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 ||
        !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, buffer.data(), size, &size))
        return AccessList();
    return accessListOf(buffer.data());
}

std::string currentUser() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<unsigned char> buffer(256);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    CloseHandle(token);
    char* text = nullptr;
    if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return std::string();
    const std::string sid = text;
    LocalFree(text);
    return sid;
}

// Full access for the user, SYSTEM and the Administrators, passed on to what
// is made inside; nothing of the temporary folder's rights reaches in.
TEST(PrivateFolder, OnlyTheUserSystemAndTheAdministratorsHaveAccess) {
    const std::string rights = privateFolderRights();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        rights.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        << rights;
    const AccessList described = accessListOf(descriptor);
    LocalFree(descriptor);
    ASSERT_TRUE(described.read);
    EXPECT_TRUE(described.isProtected);
    const std::string inherited = std::to_string(ACCESS_ALLOWED_ACE_TYPE) + " " +
                                  std::to_string(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) + " " +
                                  std::to_string(FILE_ALL_ACCESS) + " ";
    const std::string user = currentUser();
    EXPECT_EQ(described.entries,
              (std::vector<std::string>{inherited + "S-1-5-18", inherited + "S-1-5-32-544",
                                        inherited + user}));

    // The folder made carries them. Wine keeps no access lists of its own and
    // answers from the file's mode, in which the rights are as tight: it reads
    // back fewer entries, never others (a plain folder gives Everyone access).
    const std::string folder = createPrivateTemporaryFolder("pft");
    ASSERT_FALSE(folder.empty());
    const AccessList made = accessListOf(folder);
    ASSERT_TRUE(made.read);
    EXPECT_FALSE(made.allowed.empty());
    for (const std::string& sid : made.allowed)
        EXPECT_TRUE(sid == "S-1-5-18" || sid == "S-1-5-32-544" || sid == user) << sid;
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

// Each folder gets a new name in the temporary folder; a name that is taken
// is not used, and what holds it stays as it was.
TEST(PrivateFolder, NamesAreNewAndATakenNameIsLeftAlone) {
    char temporary[MAX_PATH] = {};
    GetTempPathA(sizeof temporary, temporary);
    const std::string first = createPrivateTemporaryFolder("pft");
    const std::string second = createPrivateTemporaryFolder("pft");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, first.rfind('\\') + 1), temporary);
    RemoveDirectoryA(first.c_str());
    RemoveDirectoryA(second.c_str());

    ScratchFolder scratch;
    const std::string taken = scratch.write("taken", "planted");
    EXPECT_FALSE(createPrivateFolder(taken));
    EXPECT_EQ(testing_support::readFile(taken), "planted");
    CreateDirectoryA((scratch / "folder").c_str(), nullptr);
    scratch.write("folder\\planted.dll", "planted");
    EXPECT_FALSE(createPrivateFolder(scratch / "folder"));
    EXPECT_EQ(testing_support::readFile(scratch / "folder\\planted.dll"), "planted");
}

} // namespace
