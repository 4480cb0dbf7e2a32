/*
 * Turns shortcut records into .lnk or .url files. process reads the kind and link path, expands
 * and checks the path and makes its folder, then makeShellLink or makeInternetShortcut reads the
 * remaining fields from the same cursor in record order. Both builders create a shell COM object,
 * fill it, and pass its IPersistFile to save, which converts the path to wide characters, tells
 * the journal and writes the file. Created folders and saved files go to the uninstall log as they
 * appear, and com_ must outlive every COM object made here.
 */
#include "setup/records/ShortcutRecordHandler.h"

#include "setup/config/SetupContext.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/ComPointer.h"
#include "setup/platform/DirectoryChain.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/StatusText.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"
#include "setup/text/TextNumber.h"

#include <intshcut.h>
#include <shlobj.h>

namespace {

const CLSID shellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID shellLinkInterface = {
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID persistFileInterface = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID internetShortcutClass = {
    0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID urlInterface = {
    0xFBF23B80, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};

} // namespace

ShortcutRecordHandler::ShortcutRecordHandler(const SetupContext& context,
                                             UninstallLog& uninstallLog, ErrorLog& errorLog,
                                             HWND statusText)
    : context_(context), uninstallLog_(uninstallLog), errorLog_(errorLog), statusText_(statusText) {
    showStatus(statusText_, "Create shortcuts");
}

ShortcutRecordHandler::~ShortcutRecordHandler() {
    // Before the COM initialisation ends with the members.
    showStatus(statusText_, "");
}

bool ShortcutRecordHandler::process(const std::string& record) {
    const std::string type = cursor_.first(record);
    std::string linkPath = cursor_.next();
    // Only the link path and, later, the target are expanded here; the other fields are used as
    // the driver passed them.
    context_.expandVariables(linkPath);
    if (linkPath.empty()) {
        errorLog_.add("bad format Shortcut record:link path is empty");
        return false;
    }
    // A relative path would put the shortcut wherever the current folder is.
    if (!isFullPath(linkPath)) {
        errorLog_.add("Shortcut path is not a full path:" + linkPath);
        return false;
    }

    const std::string directory = splitPath(linkPath).directory;
    // The record goes on even when the folder cannot be made; the save then decides the result.
    if (!makeDirectory(directory))
        errorLog_.add("can't make dir for shortcut:" + directory);

    // Only the first character counts, case-sensitively: "shell" makes a .lnk, "S" is unknown, and
    // an empty type becomes '\0' and is reported.
    switch (type.empty() ? '\0' : type[0]) {
    case 's':
        return makeShellLink(linkPath + ".lnk");
    case 'i':
    case 'w':
        return makeInternetShortcut(linkPath + ".url");
    default:
        errorLog_.add("Unknown link type:" + type);
        return false;
    }
}

bool ShortcutRecordHandler::makeDirectory(const std::string& path) {
    if (path.empty())
        return true;
    const bool driveLetter = path.size() >= 2 && path[1] == ':';
    if (driveLetter) {
        // A drive path under four characters, such as "C:\", is a root and counts as present
        // without any check.
        if (path.size() < 4)
            return true;
        const UINT driveType = GetDriveTypeA(path.substr(0, 2).append("\\").c_str());
        // A drive whose root is missing or of unknown type cannot hold the folder, so nothing is
        // created.
        if (driveType == DRIVE_UNKNOWN || driveType == DRIVE_NO_ROOT_DIR)
            return false;
    }
    if (isDirectory(path))
        return true;
    // The walk passes over the drive's root, or the first character of any
    // other path; every level it creates is recorded.
    journal().foldersCreating(path);
    // Start 3 for "C:\Apps\X" puts the first level after "C:\"; the callback logs each level as a
    // created folder, so only folders this run made are recorded.
    createDirectoryChain(path, driveLetter ? 3 : 1, [this](const std::string& level) {
        uninstallLog_.addEntry(UninstallLog::CreatedFolder, level);
    });
    // Success is judged by whether the folder exists afterwards.
    return isDirectory(path);
}

bool ShortcutRecordHandler::makeShellLink(const std::string& path) {
    ComPointer<IShellLinkA> link;
    // Needs COM initialised on this thread, which com_ provides for the handler's lifetime.
    if (FAILED(CoCreateInstance(shellLinkClass, nullptr, CLSCTX_INPROC_SERVER, shellLinkInterface,
                                link.receive()))) {
        errorLog_.add("can't get IShellLink interface");
        return false;
    }

    // The cursor keeps its place from process, so the order of these next() calls must match the
    // record layout: target, arguments, icon file, icon index, show command, working directory.
    std::string target = cursor_.next();
    context_.expandVariables(target);
    link->SetPath(target.c_str());
    const std::string arguments = cursor_.next();
    if (!arguments.empty())
        link->SetArguments(arguments.c_str());
    const std::string iconFile = cursor_.next();
    const std::string iconIndex = cursor_.next();
    if (!iconFile.empty())
        link->SetIconLocation(iconFile.c_str(), parseDecimal(iconIndex));
    const std::string showCommand = cursor_.next();
    if (!showCommand.empty())
        link->SetShowCmd(parseDecimal(showCommand));
    const std::string workingDirectory = cursor_.next();
    if (!workingDirectory.empty())
        link->SetWorkingDirectory(workingDirectory.c_str());

    ComPointer<IPersistFile> persist;
    if (FAILED(link->QueryInterface(persistFileInterface, persist.receive()))) {
        errorLog_.add("can't get IPersistFile interface");
        return false;
    }
    return save(*persist.get(), path);
}

bool ShortcutRecordHandler::makeInternetShortcut(const std::string& path) {
    ComPointer<IUniformResourceLocatorA> shortcut;
    // Failures of internet shortcuts before the save return false without an error-log entry,
    // unlike shell links.
    if (FAILED(CoCreateInstance(internetShortcutClass, nullptr, CLSCTX_INPROC_SERVER, urlInterface,
                                shortcut.receive())))
        return false;
    const std::string url = cursor_.next();
    // The flag lets a URL written without a scheme take the default protocol.
    if (FAILED(shortcut->SetURL(url.c_str(), IURL_SETURL_FL_USE_DEFAULT_PROTOCOL)))
        return false;
    ComPointer<IPersistFile> persist;
    if (FAILED(shortcut->QueryInterface(persistFileInterface, persist.receive())))
        return false;
    return save(*persist.get(), path);
}

bool ShortcutRecordHandler::save(IPersistFile& persist, const std::string& path) {
    WCHAR widePath[MAX_PATH];
    // The size check comes first, so the terminator always fits: a 259-character path is
    // converted, a 260-character one is reported as a failed save.
    const bool fits = path.size() < MAX_PATH &&
                      MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH) > 0;
    // Short-circuit order: the journal is asked only once the path fits and may refuse, and Save
    // runs only when it agreed; each failure gives the same message.
    if (!fits || !journal().fileWriting(path) || FAILED(persist.Save(widePath, FALSE))) {
        errorLog_.add("can't save shortcut:" + path);
        return false;
    }
    // Logged only after a successful save, as an installed file under the shortcut class.
    uninstallLog_.addEntryAs(UninstallLog::ShortcutFiles, UninstallLog::InstalledFile, path);
    return true;
}
