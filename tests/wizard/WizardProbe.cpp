// A program the wizard's tests let setup start in place of an uninstaller, an
// application, a readme viewer or a decoy. Copied under the name it stands
// for, it writes "<its own path>.ran": its command line on the first line, its
// current folder on the second and the id of the process that started it on
// the third. While "<its own path>.hold" exists it stays running, so a
// test can decide when it ends.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace {

// The id of the process that started this one. It stays known after that
// process has ended, as setup often has by the time anyone asks.
DWORD starterProcessId() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD parent = 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId())
            parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    const std::string record = std::string(GetCommandLineA()) + "\r\n" + folder + "\r\n" +
                               std::to_string(starterProcessId()) + "\r\n";

    // Written beside, then renamed: a test that sees the record sees it whole.
    const std::string ran = std::string(self) + ".ran";
    const std::string writing = ran + ".part";
    HANDLE file = CreateFileA(writing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        CloseHandle(file);
        MoveFileExA(writing.c_str(), ran.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    const std::string hold = std::string(self) + ".hold";
    while (GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES)
        Sleep(50);
    return 0;
}
