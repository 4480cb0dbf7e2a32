#include "setup/system/SharedDll.h"

#include "setup/platform/ProgramDirectory.h"
#include "setup/platform/RegistryKey.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>

#include <vector>

const char sharedDllsKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

namespace {

// Only a whole 4-byte number is a count: REG_DWORD, or REG_BINARY as some
// installers write it. A value of another type or size would read as garbage.
// `type` receives the type the count is stored as.
bool readCount(HKEY key, const std::string& path, DWORD& count, DWORD& type) {
    DWORD size = sizeof count;
    return RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count),
                            &size) == ERROR_SUCCESS &&
           (type == REG_DWORD || type == REG_BINARY) && size == sizeof count;
}

// Writes the count as `type`, the type it was read as: another installer
// that reads it as binary would not know a REG_DWORD.
void writeCount(HKEY key, const std::string& path, DWORD count, DWORD type) {
    RegSetValueExA(key, path.c_str(), 0, type, reinterpret_cast<const BYTE*>(&count), sizeof count);
}

// Starts the command line with a hidden window and waits for it to end.
void runHidden(const std::string& line) {
    // CreateProcessA may write into the command line: it gets its own buffer.
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return;
    const OwnedHandle processHandle(process.hProcess);
    const OwnedHandle threadHandle(process.hThread);
    WaitForSingleObject(processHandle.get(), INFINITE);
}

} // namespace

std::int32_t incrementSharedCount(const std::string& path) {
    RegistryKey key;
    if (!key.open(HKEY_LOCAL_MACHINE, sharedDllsKeyPath, KEY_QUERY_VALUE | KEY_SET_VALUE) &&
        !key.create(HKEY_LOCAL_MACHINE, sharedDllsKeyPath))
        return -1;
    DWORD value = 0;
    DWORD type = REG_DWORD;
    const bool counted = readCount(key.get(), path, value, type);
    const DWORD count = counted ? value + 1 : 1;
    writeCount(key.get(), path, count, counted ? type : REG_DWORD);
    return static_cast<std::int32_t>(count);
}

std::int32_t sharedCount(const std::string& path) {
    RegistryKey key;
    DWORD value = 0;
    DWORD type = REG_NONE;
    if (!key.open(HKEY_LOCAL_MACHINE, sharedDllsKeyPath, KEY_QUERY_VALUE) ||
        !readCount(key.get(), path, value, type))
        return -1;
    return static_cast<std::int32_t>(value);
}

std::int32_t decrementSharedCount(const std::string& path) {
    RegistryKey key;
    DWORD value = 0;
    DWORD type = REG_NONE;
    if (!key.open(HKEY_LOCAL_MACHINE, sharedDllsKeyPath, KEY_QUERY_VALUE | KEY_SET_VALUE) ||
        !readCount(key.get(), path, value, type))
        return -1;
    if (value <= 1) {
        RegDeleteValueA(key.get(), path.c_str());
        return 0;
    }
    writeCount(key.get(), path, value - 1, type);
    return static_cast<std::int32_t>(value - 1);
}

std::string registrationCommand(const std::string& program, const std::string& path,
                                bool unregister) {
    return "\"" + program + "\" /s " + (unregister ? "/u " : "") + "\"" + path + "\"";
}

void selfRegister(const std::string& path) {
    const std::string directory = programDirectory();
    if (directory.empty())
        return;
    runHidden(registrationCommand(directory + "\\Regsvr32.exe", path));
}

void selfUnregister(const std::string& program, const std::string& path) {
    runHidden(registrationCommand(program, path, true));
}
