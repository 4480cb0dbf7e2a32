/*
 * Checks an uninstall plan's entries against fixed rules before anything is removed, and moves
 * each refused entry out of its section together with a reason. Paths and registry keys are split
 * into steps by characters of the system's code page. pathFormRefusal and registryKeyRefusal judge
 * text alone, while reachedThroughLink and ProtectedPlaces::ofThisSystem ask the running system.
 * applyRemovalLimits filters the sections in a fixed order: files, then folders, then registry
 * values and keys, then DLL registrations. The DLL registrations are checked against the file
 * lists as they stand after their own filtering.
 */
#include "uninstall/RemovalLimits.h"

#include "setup/text/LeadByteTest.h"
#include "uninstall/PathSet.h"
#include "uninstall/RegistryRemoval.h"

#include <windows.h>
#include <shlobj.h>

#include <cctype>
#include <cstring>

namespace {

// Lowers each byte through std::tolower. The tables below are matched exactly against this result,
// so every name in them must be written in lower case.
std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The steps of a path or key between its '\' separators, by characters of the
// system's code page.
std::vector<std::string> steps(const std::string& text) {
    // Starts with one empty step, so a leading '\' yields a leading "" step and "\\server\share"
    // yields "", "", "server", "share". A trailing separator yields an empty last step, as in
    // "C:\a\" giving "C:", "a", "".
    std::vector<std::string> result(1);
    const LeadByteTest& leads = systemLeadBytes();
    for (std::string::size_type at = 0; at < text.size();) {
        // The loop advances by whole characters, so a trail byte equal to '\' inside a double-byte
        // character never starts a new step. A '\' splits only when it is a one-byte character of
        // its own.
        const std::string::size_type next = leads.next(text, at);
        if (text[at] == '\\' && next == at + 1)
            result.emplace_back();
        else
            result.back().append(text, at, next - at);
        at = next;
    }
    return result;
}

// `names` ends with nullptr. The match is exact and case-sensitive, so callers pass lowered text.
bool isOneOf(const std::string& text, const char* const* names) {
    for (; *names != nullptr; ++names)
        if (text == *names)
            return true;
    return false;
}

// Whether `path` is `folder` or lies inside it.
bool isInside(const std::string& path, const std::string& folder) {
    // An empty folder contains nothing. Only the leading part of `path` is compared through
    // samePath. The next character must then be a separator, or the folder must itself end in '\',
    // so "C:\app" does not contain "C:\apple\x" while "C:\" contains everything on that drive.
    if (folder.empty() || path.size() < folder.size() ||
        !samePath(path.substr(0, folder.size()), folder))
        return false;
    return path.size() == folder.size() || path[folder.size()] == '\\' ||
           folder[folder.size() - 1] == '\\';
}

// The number of steps that make up the root of a full path: "C:" is one,
// "\\server\share" four ("", "", server, share).
std::size_t rootSteps(const std::string& path) {
    // Anything not starting with two backslashes counts as a one-step root, including relative
    // paths and those starting with a single '\'.
    return path.compare(0, 2, "\\\\") == 0 ? 4 : 1;
}

// Whether a folder between the root and `path` (the path itself aside) is a
// link or a junction: what lies behind it belongs to another place.
bool reachedThroughLink(const std::string& path) {
    // Builds each ancestor folder one step at a time and skips the root steps. The loop stops
    // before the last step, so the path itself may be a link. For "C:\a\b\f.txt" only "C:\a" and
    // "C:\a\b" are asked, and a folder whose attributes cannot be read is not counted as a link.
    const std::vector<std::string> parts = steps(path);
    std::string folder;
    for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
        folder += (index == 0 ? "" : "\\") + parts[index];
        if (index + 1 <= rootSteps(path))
            continue;
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

// Reserved device names in lower case, matched against a step's lowered base name.
const char* const deviceNames[] = {"con",  "prn",    "aux",    "nul",     "com1", "com2", "com3",
                                   "com4", "com5",   "com6",   "com7",    "com8", "com9", "lpt1",
                                   "lpt2", "lpt3",   "lpt4",   "lpt5",    "lpt6", "lpt7", "lpt8",
                                   "lpt9", "clock$", "conin$", "conout$", nullptr};

// The HKEY_CLASSES_ROOT keys of the system and of the types every Windows
// has: never a product's own file type.
const char* const systemClasses[] = {"*",         "allfilesystemobjects",
                                     "appid",     "applications",
                                     "clsid",     "directory",
                                     "drive",     "folder",
                                     "interface", "installer",
                                     "mime",      "network",
                                     "protocols", "systemfileassociations",
                                     "typelib",   "unknown",
                                     "batfile",   "cmdfile",
                                     "comfile",   "exefile",
                                     "htmlfile",  "inifile",
                                     "inffile",   "lnkfile",
                                     "piffile",   "regfile",
                                     "scrfile",   "txtfile",
                                     "http",      "https",
                                     "ftp",       "mailto",
                                     "file",      ".bat",
                                     ".cmd",      ".com",
                                     ".dll",      ".exe",
                                     ".htm",      ".html",
                                     ".inf",      ".ini",
                                     ".lnk",      ".msi",
                                     ".pif",      ".reg",
                                     ".scr",      ".sys",
                                     ".txt",      ".url",
                                     ".js",       ".vbs",
                                     nullptr};

const char* const systemClassesReason = "a class of the system or another file type";
const char* const systemKeyReason = "a key of the system, not the product's own";

// A key below HKEY_CLASSES_ROOT (or a Classes key), from its first step on.
const char* classesRefusal(const std::vector<std::string>& parts, std::size_t from) {
    // A key with no step below the classes root, such as HKCR itself or a bare Classes key, is
    // refused. Otherwise only the first step is matched, so "txtfile\shell" is refused and a
    // product's own ".acme" passes.
    if (parts.size() <= from)
        return systemKeyReason;
    return isOneOf(parts[from], systemClasses) ? systemClassesReason : nullptr;
}

// A key below "Software", from the step after it on.
const char* softwareRefusal(const std::vector<std::string>& parts, std::size_t from,
                            const std::string& product) {
    if (parts.size() <= from)
        return systemKeyReason;
    const std::string& vendor = parts[from];
    // The 32-bit view is judged by the same rules from the next step on. For example,
    // "software\wow6432node\microsoft\..." reaches the Microsoft rule.
    if (vendor == "wow6432node")
        return softwareRefusal(parts, from + 1, product);
    if (vendor == "classes")
        return classesRefusal(parts, from + 1);
    if (vendor == "microsoft") {
        // Only the product's own uninstall registration and application path.
        const std::size_t below = from + 3;
        if (parts.size() > below + 1 && parts[from + 1] == "windows" &&
            parts[from + 2] == "currentversion" &&
            ((parts[below] == "uninstall" && parts[below + 1] == lowered(product)) ||
             parts[below] == "app paths"))
            return nullptr;
        return systemKeyReason;
    }
    static const char* const systemVendors[] = {
        "policies", "wine", "clients", "registeredapplications", "odbc", nullptr};
    // Any other vendor's key passes unless it is one of these. The names are lower case because
    // the subkey was lowered before splitting.
    return isOneOf(vendor, systemVendors) ? systemKeyReason : nullptr;
}

} // namespace

const char* pathFormRefusal(const std::string& path) {
    if (path.compare(0, 4, "\\\\?\\") == 0 || path.compare(0, 4, "\\\\.\\") == 0)
        return "a device or raw path form";
    const std::vector<std::string> parts = steps(path);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::string& part = parts[index];
        // Root steps such as "C:" or the server and share of a UNC path are not judged by the step
        // rules.
        if (index < rootSteps(path))
            continue;
        if (part.empty())
            return "the path has an empty step";
        if (part == "." || part == "..")
            return "the path has a \".\" or \"..\" step";
        const char last = part[part.size() - 1];
        if (last == '.' || last == ' ')
            return "a step of the path ends in a dot or a blank";
        // The base name is the part before the first dot, lowered, with trailing blanks trimmed.
        // So "NUL.txt", "Con" and "com1 .log" all name a device, since "com1 " trims to "com1".
        const std::string base = lowered(part.substr(0, part.find('.')));
        std::string trimmed = base;
        while (!trimmed.empty() && trimmed[trimmed.size() - 1] == ' ')
            trimmed.pop_back();
        if (isOneOf(trimmed, deviceNames))
            return "the path names a device";
    }
    return nullptr;
}

const char* registryKeyRefusal(const std::string& root, const std::string& subkey,
                               const std::string& productName) {
    // The subkey is lowered before splitting, while `root` is compared as given and must be one of
    // the exact upper-case names. An empty subkey splits into one empty step and is refused here.
    const std::vector<std::string> parts = steps(lowered(subkey));
    for (const std::string& part : parts)
        if (part.empty())
            return "the key has an empty step";
    if (root == "HKCR")
        return classesRefusal(parts, 0);
    std::size_t from = 0;
    if (root == "HKU") {
        // The first step is a user's hive: its own classes, or its software.
        if (parts.size() < 2)
            return systemKeyReason;
        const std::string& hive = parts[0];
        // A hive name longer than "_classes" and ending in it holds that user's classes, judged
        // from step 1 on. Any other hive must be followed by "software".
        if (hive.size() > 8 && hive.compare(hive.size() - 8, 8, "_classes") == 0)
            return classesRefusal(parts, 1);
        from = 1;
    } else if (root != "HKCU" && root != "HKLM") {
        // Any other root, such as "HKCC" or a lower-case "hklm", is refused.
        return systemKeyReason;
    }
    // `parts` always holds at least one step, and for HKU at least two, so parts[from] is in
    // range.
    if (parts[from] != "software")
        return systemKeyReason;
    return softwareRefusal(parts, from + 1, productName);
}

ProtectedPlaces ProtectedPlaces::ofThisSystem(const std::string& applicationFolder) {
    ProtectedPlaces places;
    places.applicationFolder = applicationFolder;
    // Strips trailing separators but keeps at least three characters, so "C:\" stays a drive root
    // while "C:\Temp\" becomes "C:\Temp". An empty result is dropped.
    const auto add = [](std::vector<std::string>& list, std::string folder) {
        while (folder.size() > 3 && folder[folder.size() - 1] == '\\')
            folder.pop_back();
        if (!folder.empty())
            list.push_back(folder);
    };
    char buffer[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // A length of zero is a failure, and a length of at least the buffer size means the path did
    // not fit. Either way nothing is added.
    if (length > 0 && length < sizeof buffer)
        add(places.systemFolders, buffer);
    length = GetSystemDirectoryA(buffer, sizeof buffer);
    if (length > 0 && length < sizeof buffer)
        add(places.systemFolders, buffer);
    using Wow64Directory = UINT(WINAPI*)(LPSTR, UINT);
    // The call is looked up at run time. Where kernel32 does not export it, only the Windows and
    // system folders are system folders.
    const auto wow64Directory = reinterpret_cast<Wow64Directory>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryA")));
    if (wow64Directory != nullptr) {
        length = wow64Directory(buffer, sizeof buffer);
        if (length > 0 && length < sizeof buffer)
            add(places.systemFolders, buffer);
    }
    // Every system folder is also a protected place, so neither it nor any folder holding it is
    // removed.
    places.folders = places.systemFolders;

    const int shellFolders[] = {CSIDL_DESKTOP,
                                CSIDL_PROGRAMS,
                                CSIDL_PERSONAL,
                                CSIDL_FAVORITES,
                                CSIDL_STARTUP,
                                CSIDL_RECENT,
                                CSIDL_SENDTO,
                                CSIDL_STARTMENU,
                                CSIDL_MYMUSIC,
                                CSIDL_MYVIDEO,
                                CSIDL_DESKTOPDIRECTORY,
                                CSIDL_NETHOOD,
                                CSIDL_FONTS,
                                CSIDL_TEMPLATES,
                                CSIDL_COMMON_STARTMENU,
                                CSIDL_COMMON_PROGRAMS,
                                CSIDL_COMMON_STARTUP,
                                CSIDL_COMMON_DESKTOPDIRECTORY,
                                CSIDL_APPDATA,
                                CSIDL_PRINTHOOD,
                                CSIDL_LOCAL_APPDATA,
                                CSIDL_COMMON_FAVORITES,
                                CSIDL_INTERNET_CACHE,
                                CSIDL_COOKIES,
                                CSIDL_HISTORY,
                                CSIDL_COMMON_APPDATA,
                                CSIDL_WINDOWS,
                                CSIDL_SYSTEM,
                                CSIDL_PROGRAM_FILES,
                                CSIDL_MYPICTURES,
                                CSIDL_PROFILE,
                                CSIDL_SYSTEMX86,
                                CSIDL_PROGRAM_FILESX86,
                                CSIDL_PROGRAM_FILES_COMMON,
                                CSIDL_PROGRAM_FILES_COMMONX86,
                                CSIDL_COMMON_TEMPLATES,
                                CSIDL_COMMON_DOCUMENTS,
                                CSIDL_COMMON_ADMINTOOLS,
                                CSIDL_ADMINTOOLS,
                                CSIDL_COMMON_MUSIC,
                                CSIDL_COMMON_PICTURES,
                                CSIDL_COMMON_VIDEO,
                                CSIDL_RESOURCES,
                                CSIDL_CDBURN_AREA};
    for (int folder : shellFolders) {
        buffer[0] = '\0';
        // FALSE asks the shell not to create a missing folder. A folder this system does not
        // define is skipped, and duplicate entries change nothing because the lists are only
        // searched.
        if (SHGetSpecialFolderPathA(nullptr, buffer, folder, FALSE))
            add(places.folders, buffer);
    }
    // The roots a 32-bit program is not shown by the shell on 64-bit Windows.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432",
                             "CommonProgramFiles", "CommonProgramFiles(x86)", "CommonProgramW6432",
                             "ProgramData", "ALLUSERSPROFILE", "PUBLIC", "USERPROFILE"}) {
        length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        if (length > 0 && length < sizeof buffer)
            add(places.folders, buffer);
    }
    // The temporary path ends in '\', which `add` strips.
    length = GetTempPathA(sizeof buffer, buffer);
    if (length > 0 && length < sizeof buffer)
        add(places.folders, buffer);
    return places;
}

std::vector<RefusedItem> applyRemovalLimits(UninstallPlan& plan, const ProtectedPlaces& places) {
    std::vector<RefusedItem> refused;
    // Keeps the order of the entries in both outcomes, and appends refusals in the order the
    // sections are filtered below.
    const auto keep = [&refused](std::vector<std::string>& entries, auto refusal) {
        std::vector<std::string> allowed;
        for (const std::string& entry : entries) {
            const char* reason = refusal(entry);
            if (reason != nullptr)
                refused.push_back({entry, reason});
            else
                allowed.push_back(entry);
        }
        entries.swap(allowed);
    };
    // The text rules run first, so a malformed path is refused before the disk is asked about
    // links.
    const auto pathRefusal = [](const std::string& path) -> const char* {
        if (const char* reason = pathFormRefusal(path))
            return reason;
        if (reachedThroughLink(path))
            return "reached through a link or junction";
        return nullptr;
    };
    const auto underSystemFolder = [&places](const std::string& path) {
        for (const std::string& folder : places.systemFolders)
            if (isInside(path, folder))
                return true;
        return false;
    };

    // Shared files get only the form and link checks, so they may lie in the system folders.
    keep(plan.sharedFiles, pathRefusal);

    keep(plan.applicationFiles, [&](const std::string& path) -> const char* {
        if (const char* reason = pathRefusal(path))
            return reason;
        if (underSystemFolder(path))
            return "a file of the Windows or system folders is never an application file";
        return nullptr;
    });

    // Both folder sections are merged before either is filtered, so the chain check below sees
    // every level the log names.
    PathSet listedFolders(plan.applicationFolders.begin(), plan.applicationFolders.end());
    listedFolders.insert(plan.applicationDirectories.begin(), plan.applicationDirectories.end());
    const auto folderRefusal = [&](const std::string& folder) -> const char* {
        if (const char* reason = pathRefusal(folder))
            return reason;
        // "C:" gives one step and "\\srv\share" four, so both are refused as roots.
        if (steps(folder).size() <= rootSteps(folder))
            return "a drive or share root";
        // Refuses a protected place and any folder that holds one. For example, "C:\Users" holds
        // the desktop folder of a profile.
        for (const std::string& place : places.folders)
            if (isInside(place, folder))
                return "a folder of the system or the shell, or one that holds one";
        // Setup logs every level it creates above the application folder; a
        // folder above it goes only with the whole chain down to it.
        if (isInside(places.applicationFolder, folder) &&
            !samePath(places.applicationFolder, folder)) {
            // Walks up from the application folder one separator at a time, down to and including
            // `folder`. For the application folder "C:\Tools\Acme\App" and the folder "C:\Tools",
            // both "C:\Tools\Acme" and "C:\Tools" must be listed. The break only guards a level
            // that has no separator left.
            for (std::string level = places.applicationFolder; !samePath(level, folder);) {
                const std::string::size_type separator = level.rfind('\\');
                if (separator == std::string::npos)
                    break;
                level.erase(separator);
                if (listedFolders.count(level) == 0)
                    return "a folder above the application folder that setup did not make";
            }
        }
        return nullptr;
    };
    keep(plan.applicationFolders, folderRefusal);
    // Application directories carry one more rule than application folders: they must not lie in
    // the Windows or system folders.
    keep(plan.applicationDirectories, [&](const std::string& folder) -> const char* {
        if (const char* reason = folderRefusal(folder))
            return reason;
        if (underSystemFolder(folder))
            return "a folder of the Windows or system folders is never an application folder";
        return nullptr;
    });

    const std::string& product = plan.applicationName;
    keep(plan.registryValues, [&product](const std::string& entry) -> const char* {
        RegistryValueEntry value;
        if (!resolveRegistryValue(entry, value))
            return nullptr; // its key is gone: nothing to remove
        // The key judged is the resolved one, that is, the longest split of the entry that names
        // an existing key.
        return registryKeyRefusal(value.root, value.subkey, product);
    });
    keep(plan.registryKeys, [&product](const std::string& entry) -> const char* {
        const std::string::size_type comma = entry.find(',');
        // Without a comma, find gives npos, and npos + 1 wraps to 0, so the root and the subkey
        // are both the whole entry. For example, "HKLM" yields the subkey "hklm", which is not
        // "software", so it is refused.
        return registryKeyRefusal(entry.substr(0, comma), entry.substr(comma + 1), product);
    });

    // Only files this installation put in place are unregistered.
    PathSet installed(plan.applicationFiles.begin(), plan.applicationFiles.end());
    // This set is built from the file lists after their own filtering. A DLL whose file entry was
    // refused is therefore refused too, unless it is listed among the standard files.
    installed.insert(plan.sharedFiles.begin(), plan.sharedFiles.end());
    installed.insert(plan.standardFiles.begin(), plan.standardFiles.end());
    keep(plan.registeredDlls, [&](const std::string& path) -> const char* {
        if (const char* reason = pathRefusal(path))
            return reason;
        if (installed.count(path) == 0)
            return "not a file this installation put in place";
        return nullptr;
    });
    // The refused entries come back section by section, in the order the sections are filtered
    // above.
    return refused;
}
