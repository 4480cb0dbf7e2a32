#include "uninstall/SelfRemoval.h"

#include "setup/platform/PathExists.h"
#include "setup/platform/PrivateFolder.h"
#include "setup/platform/ProgramDirectory.h"
#include "setup/text/PathText.h"
#include "setup/thread/OwnedHandle.h"
#include "uninstall/ExitCodes.h"
#include "uninstall/PathSet.h"

#include <tlhelp32.h>

#include <vector>

namespace {

// How long the copy waits for the uninstaller, and then for the system to let
// go of the ended program's file.
const DWORD waitForUninstallerMs = 60000;
const int deleteAttempts = 50;
const DWORD deleteRetryMs = 100;

// Deletes the copy and the folder made for it.
void removeCopy(const std::string& copy) {
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(splitPath(copy).directory.c_str());
}

// A copy of `source`, under its own name, in a new folder of the temporary
// folder that only this user can write into and whose name no one can
// foresee: the system looks beside a program for the DLLs it loads, and in
// the shared temporary folder anyone could have put one there. Its path, or
// empty, with nothing left behind, when no copy could be made.
std::string privateCopy(const std::string& source) {
    const std::string folder = createPrivateTemporaryFolder("uni");
    if (folder.empty())
        return folder;
    const std::string copy = folder + "\\" + splitPath(source).name;
    if (CopyFileA(source.c_str(), copy.c_str(), TRUE))
        return copy;
    removeCopy(copy);
    return std::string();
}

// The process that started this one; 0 when it cannot be told.
DWORD parentProcessId() {
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry))
        if (entry.th32ProcessID == self)
            return entry.th32ParentProcessID;
    return 0;
}

// The program file of the process `process` (whose id is `id`); empty when it
// cannot be told. The handle gives it even after the process has ended; where
// the system cannot ask a handle, the process's first module is read.
std::string programOf(HANDLE process, DWORD id) {
    using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
    const auto queryImageName = reinterpret_cast<QueryImageName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA")));
    if (queryImageName != nullptr) {
        char path[MAX_PATH] = {};
        DWORD length = sizeof path;
        return queryImageName(process, 0, path, &length) ? std::string(path, length)
                                                         : std::string();
    }
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    if (snapshot.get() == INVALID_HANDLE_VALUE || !Module32First(snapshot.get(), &module))
        return std::string();
    return module.szExePath;
}

// Whether this program runs as the copy of an uninstaller: `process` is the
// process that started it, `paths[0]` that process's own program file, and
// every other path a folder that holds it.
bool startedAsCopy(HANDLE process, const std::vector<std::string>& paths) {
    if (paths.empty())
        return false;
    const DWORD id = GetProcessId(process);
    if (id == 0 || id != parentProcessId() || !samePath(programOf(process, id), paths[0]))
        return false;
    for (std::size_t index = 1; index < paths.size(); ++index) {
        const std::string& folder = paths[index];
        if (folder.empty() || paths[0].size() <= folder.size() + 1 ||
            paths[0][folder.size()] != '\\' || !samePath(paths[0].substr(0, folder.size()), folder))
            return false;
    }
    return true;
}

bool scheduleAll(const std::string& programFile, const std::vector<std::string>& folders,
                 RestartMechanism mechanism) {
    bool all = deleteAtRestart(programFile, mechanism);
    for (const std::string& folder : folders)
        all = deleteAtRestart(folder, mechanism) && all;
    return all;
}

} // namespace

bool removeAfterExit(const std::string& programFile, const std::vector<std::string>& folders,
                     RestartMechanism mechanism, bool& scheduled) {
    scheduled = false;
    const std::string copy = privateCopy(programPath());
    HANDLE self = nullptr;
    if (!copy.empty() &&
        DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                        SYNCHRONIZE | PROCESS_QUERY_INFORMATION, TRUE, 0)) {
        const OwnedHandle selfHandle(self);
        std::string line = "\"" + copy + "\" /finish " +
                           std::to_string(reinterpret_cast<unsigned long long>(self)) + " \"" +
                           programFile + "\"";
        for (const std::string& folder : folders)
            line += " \"" + folder + "\"";
        std::vector<char> commandLine(line.begin(), line.end());
        commandLine.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // The copy inherits the handle of this process to wait on; it starts
        // in the temporary folder so that it holds none of the folders open,
        // its own included.
        char temporaryFolder[MAX_PATH] = {};
        GetTempPathA(sizeof temporaryFolder, temporaryFolder);
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           temporaryFolder, &startup, &process)) {
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
            return true;
        }
    }
    if (!copy.empty())
        removeCopy(copy);
    scheduled = scheduleAll(programFile, folders, mechanism);
    return false;
}

int finishRemoval(HANDLE waitFor, const std::vector<std::string>& paths,
                  RestartMechanism mechanism) {
    // Anyone can run the program with these arguments: a handle that is not
    // its starter's, or a file that is not the starter's own, touches nothing.
    // The handle is not closed then: it may be one of this process's own.
    if (!startedAsCopy(waitFor, paths))
        return ExitBadCommandLine;
    {
        const OwnedHandle uninstaller(waitFor);
        WaitForSingleObject(uninstaller.get(), waitForUninstallerMs);
    }
    const std::string& programFile = paths[0];
    // The system may hold the ended program's file for a moment.
    bool deleted = !exists(programFile);
    for (int attempt = 0; !deleted && attempt < deleteAttempts; ++attempt) {
        deleted = DeleteFileA(programFile.c_str()) || !exists(programFile);
        if (!deleted)
            Sleep(deleteRetryMs);
    }
    if (!deleted)
        deleteAtRestart(programFile, mechanism);
    for (std::size_t index = 1; index < paths.size(); ++index)
        if (!RemoveDirectoryA(paths[index].c_str()) && exists(paths[index]))
            deleteAtRestart(paths[index], mechanism);

    // The copy itself and its folder: now, where the system lets a running
    // program's file go, else at restart, the folder after the file in it.
    const std::string self = programPath();
    if (self.empty())
        return 0;
    const std::string folder = splitPath(self).directory;
    if (DeleteFileA(self.c_str())) {
        if (!RemoveDirectoryA(folder.c_str()))
            deleteAtRestart(folder, mechanism);
    } else {
        deleteAtRestart(self, mechanism);
        deleteAtRestart(folder, mechanism);
    }
    return 0;
}
