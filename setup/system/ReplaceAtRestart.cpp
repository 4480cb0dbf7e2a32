#include "setup/system/ReplaceAtRestart.h"

#include "setup/platform/HeldFile.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/RegistryKey.h"
#include "setup/platform/WindowsVersion.h"
#include "setup/text/FileRecord.h"
#include "setup/text/PathText.h"
#include "setup/text/TextNumber.h"
#include "setup/thread/OwnedHandle.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char renameHeader[] = "[Rename]\r\n";
const DWORD renameHeaderLength = sizeof renameHeader - 1;
const int lastSideNumber = 998;

const char sessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char pendingOperationsValue[] = "PendingFileRenameOperations";

// A view of a file mapping, unmapped on destruction.
class MappedView {
public:
    explicit MappedView(void* view) : view_(static_cast<char*>(view)) {}
    ~MappedView() {
        if (view_ != nullptr)
            UnmapViewOfFile(view_);
    }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    char* get() const { return view_; }

private:
    char* view_;
};

bool setFileSize(HANDLE file, DWORD size) {
    return SetFilePointer(file, static_cast<LONG>(size), nullptr, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER &&
           SetEndOfFile(file);
}

// The short (8.3) form of the path of an existing file; the path itself
// when the system gives none.
std::string shortPath(const std::string& path) {
    char buffer[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer)
        return path;
    return std::string(buffer, length);
}

// A new file in the folder of `destination` holding the bytes of `source`;
// empty when none could be made. The name is the system's unique temporary
// name in that folder.
std::string copyBeside(const std::string& source, const std::string& destination) {
    const std::string folder = joinPath(splitPath(destination).directory, "");
    char name[MAX_PATH] = {};
    if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "new", 0, name) == 0)
        return std::string();
    const std::string copy = name;
    // A scanner may be looking at the empty file just made.
    if (retryWhileHeld([&] { return CopyFileA(source.c_str(), copy.c_str(), FALSE) != FALSE; }))
        return copy;
    removeNowOrAtRestart(copy);
    return std::string();
}

} // namespace

RestartMechanism restartMechanism() {
    try {
        const WindowsVersion version;
        if (version.isNT())
            return RestartMechanism::PendingOperations;
        if (version.is9x())
            return RestartMechanism::WinInitIni;
    } catch (...) {
    }
    return RestartMechanism::None;
}

std::string findSideName(const std::string& path) {
    for (int i = 1; i <= lastSideNumber; ++i) {
        const std::string candidate = path + decimalText(static_cast<std::uint64_t>(i), 3);
        if (!exists(candidate))
            return candidate;
    }
    return std::string();
}

bool restoreFromSideName(const std::string& sideName, const std::string& path) {
    // What the failed copy left may be held by a scanner for a moment.
    return retryWhileHeld([&] {
        return MoveFileExA(sideName.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    });
}

bool addWinInitRename(const std::string& winInitPath, const std::string& destination,
                      const std::string& source) {
    // Windows 95, 98 and ME work through [Rename] before long names can be
    // resolved: an entry under C:\Program Files\... would never be carried
    // out. Both files exist now, so their short names can be had.
    const std::string entry =
        (destination.empty() ? "NUL" : shortPath(destination)) + "=" + shortPath(source) + "\r\n";

    const OwnedHandle file(CreateFileA(winInitPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                       nullptr, OPEN_ALWAYS,
                                       FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        return false;
    DWORD high = 0;
    const DWORD oldSize = GetFileSize(file.get(), &high);
    // Room for the entry, the header, and a line end should the last line
    // lack one; a file near 4 GB is not a WinInit.Ini worth touching.
    const DWORD room = static_cast<DWORD>(entry.size()) + renameHeaderLength + 2;
    if (oldSize == INVALID_FILE_SIZE || high != 0 || oldSize > MAXDWORD - room)
        return false;

    DWORD newSize = oldSize;
    {
        // Mapping beyond the end lengthens the file; the new bytes read zero.
        OwnedHandle mapping(
            CreateFileMappingA(file.get(), nullptr, PAGE_READWRITE, 0, oldSize + room, nullptr));
        if (!mapping.isOpen()) {
            setFileSize(file.get(), oldSize);
            return false;
        }
        const MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 0));
        if (view.get() == nullptr) {
            // The mapping may already have lengthened the file; a mapped file
            // cannot be cut, so the mapping goes first.
            mapping.close();
            setFileSize(file.get(), oldSize);
            return false;
        }
        char* const text = view.get();
        char* const end = text + oldSize;
        // The header counts only at the start of a line: elsewhere its '[' may
        // be the second byte of a double-byte character in a path.
        char* header = text;
        for (;; ++header) {
            header = std::search(header, end, renameHeader, renameHeader + renameHeaderLength);
            if (header == end || header == text || header[-1] == '\n')
                break;
        }
        if (header != end) {
            // New entries go first: right after the header line.
            char* const insertAt = header + renameHeaderLength;
            std::memmove(insertAt + entry.size(), insertAt,
                         static_cast<std::size_t>(end - insertAt));
            std::memcpy(insertAt, entry.data(), entry.size());
            newSize += static_cast<DWORD>(entry.size());
        } else {
            std::string appended;
            // Without this the header would join the file's unfinished last
            // line and not be a header at all.
            if (oldSize > 0 && end[-1] != '\n')
                appended = "\r\n";
            appended += renameHeader;
            appended += entry;
            std::memcpy(end, appended.data(), appended.size());
            newSize += static_cast<DWORD>(appended.size());
        }
    }
    // The entry is in the file now, so the rename is scheduled: a failed trim
    // only leaves zero bytes after the last line, and the new file must stay.
    setFileSize(file.get(), newSize);
    return true;
}

std::string winInitPath() {
    char directory[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory)
        return std::string();
    return withoutTrailingBackslash(directory) + "\\WinInit.Ini";
}

bool replaceAtRestart(const std::string& source, const std::string& destination,
                      RestartMechanism mechanism, std::string* scheduledCopy) {
    if (mechanism == RestartMechanism::None)
        return false;
    const std::string copy = copyBeside(source, destination);
    if (copy.empty())
        return false;
    bool scheduled = false;
    if (mechanism == RestartMechanism::PendingOperations) {
        scheduled = MoveFileExA(copy.c_str(), destination.c_str(),
                                MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != FALSE;
    } else {
        const std::string file = winInitPath();
        scheduled = !file.empty() && addWinInitRename(file, destination, copy);
    }
    if (!scheduled)
        removeNowOrAtRestart(copy);
    else if (scheduledCopy != nullptr)
        *scheduledCopy = copy;
    return scheduled;
}

bool removeNowOrAtRestart(const std::string& path) {
    if (retryWhileHeld([&] { return DeleteFileA(path.c_str()) != FALSE; }))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return true;
    return deleteAtRestart(path, restartMechanism());
}

bool deleteAtRestart(const std::string& path, RestartMechanism mechanism) {
    switch (mechanism) {
    case RestartMechanism::PendingOperations:
        return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    case RestartMechanism::WinInitIni: {
        // New entries go first in [Rename]; the system works the section from
        // the top, so a folder would come before the files in it. Windows 9x
        // removes no folders at start-up anyway: only files are entered.
        if (isDirectory(path))
            return false;
        const std::string file = winInitPath();
        return !file.empty() && addWinInitRename(file, "", path);
    }
    case RestartMechanism::None:
        break;
    }
    return false;
}

namespace {

// The path an entry of the pending operations names: "\??\" before the path,
// and "!" before that in a target that may replace an existing file.
std::string pendingPath(const std::string& entry) {
    std::string::size_type start = entry.compare(0, 1, "!") == 0 ? 1 : 0;
    if (entry.compare(start, 4, "\\??\\") == 0)
        start += 4;
    return entry.substr(start);
}

bool cancelPendingOperations(const std::string& source) {
    RegistryKey key;
    if (!key.open(HKEY_LOCAL_MACHINE, sessionManagerKey, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return true; // no list, nothing scheduled
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), pendingOperationsValue, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return true;
    std::vector<char> bytes(size + 2, '\0');
    if (RegQueryValueExA(key.get(), pendingOperationsValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
        return false;

    // Pairs of texts, each ended by a zero; a target is empty for a deletion,
    // so only a source can end the list.
    std::string kept;
    bool changed = false;
    std::size_t at = 0;
    while (at < size && bytes[at] != '\0') {
        const std::string from = bytes.data() + at;
        at += from.size() + 1;
        const std::string to = at < size ? std::string(bytes.data() + at) : std::string();
        at += to.size() + 1;
        if (lstrcmpiA(pendingPath(from).c_str(), source.c_str()) == 0) {
            changed = true;
            continue;
        }
        kept.append(from).push_back('\0');
        kept.append(to).push_back('\0');
    }
    if (!changed)
        return true;
    if (kept.empty())
        return RegDeleteValueA(key.get(), pendingOperationsValue) == ERROR_SUCCESS;
    kept.push_back('\0');
    return RegSetValueExA(key.get(), pendingOperationsValue, 0, REG_MULTI_SZ,
                          reinterpret_cast<const BYTE*>(kept.data()),
                          static_cast<DWORD>(kept.size())) == ERROR_SUCCESS;
}

// Removes the lines of WinInit.Ini whose source, after the '=', is `source`
// in its long or its short form.
bool cancelWinInitRenames(const std::string& source) {
    const std::string file = winInitPath();
    if (file.empty() || !exists(file))
        return true;
    const std::string shortSource = shortPath(source);
    const OwnedHandle handle(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.isOpen())
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(handle.get(), &high);
    if (size == INVALID_FILE_SIZE || high != 0)
        return false;
    std::string text(size, '\0');
    DWORD read = 0;
    if (size > 0 && (!ReadFile(handle.get(), &text[0], size, &read, nullptr) || read != size))
        return false;
    std::string kept;
    bool changed = false;
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        std::string value =
            line.substr(line.find('=') == std::string::npos ? line.size() : line.find('=') + 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.pop_back();
        if (!value.empty() && (lstrcmpiA(value.c_str(), source.c_str()) == 0 ||
                               lstrcmpiA(value.c_str(), shortSource.c_str()) == 0)) {
            changed = true;
            continue;
        }
        kept += line;
    }
    if (!changed)
        return true;
    DWORD written = 0;
    return SetFilePointer(handle.get(), 0, nullptr, FILE_BEGIN) == 0 &&
           WriteFile(handle.get(), kept.data(), static_cast<DWORD>(kept.size()), &written,
                     nullptr) &&
           written == kept.size() && SetEndOfFile(handle.get());
}

} // namespace

bool cancelAtRestart(const std::string& source) {
    switch (restartMechanism()) {
    case RestartMechanism::PendingOperations:
        return cancelPendingOperations(source);
    case RestartMechanism::WinInitIni:
        return cancelWinInitRenames(source);
    case RestartMechanism::None:
        break;
    }
    return true;
}
