#pragma once

#include "uninstall/UninstallPlan.h"

#include <string>
#include <vector>

// What the uninstaller will never remove, whatever a log says. The log is
// only as trustworthy as the disk it lies on: a damaged or planted log must
// not turn the uninstaller against the system or the user's own files.

// A log entry a limit keeps, with the limit's reason.
struct RefusedItem {
    std::string item;
    std::string reason;
};

// The folders of this system that are never removed, nor anything above them.
struct ProtectedPlaces {
    // Files are never removed from these as application files (only the
    // installer's shared entries may lie there).
    std::vector<std::string> systemFolders;
    // Never removed themselves, nor any folder that holds one of them: the
    // Windows and system folders, the program-files roots, the temporary
    // folder, the profiles and the shell's personal and common folders.
    std::vector<std::string> folders;
    // The folder of the log: a folder above it is removed only with every
    // folder between them (the levels setup made for it).
    std::string applicationFolder;

    // The places of the running system, for the log in `applicationFolder`.
    static ProtectedPlaces ofThisSystem(const std::string& applicationFolder);
};

// Checks every entry of the plan against the limits before anything is
// removed, and takes the refused ones out of it: files and folders with "."
// or ".." steps, device or "\\?\" forms, reached through a link or junction,
// protected folders and those above them, folders above the application
// folder but the levels setup made for it, application files in the Windows or system folders;
// registry keys and values outside the product's own keys and those of file types and the uninstall
// registration (never a root's first level, the environment, the system
// branch, the shell's well-known classes, CLSID, Microsoft's keys but the
// product's own uninstall and application-path keys, the shared-DLL table);
// DLL unregistrations of files the log does not name as installed. Returns
// the refused entries, in the order of the log's sections.
std::vector<RefusedItem> applyRemovalLimits(UninstallPlan& plan, const ProtectedPlaces& places);

// Why the limits keep the registry key `subkey` of the root named `root`
// ("HKCR", "HKCU", "HKLM", "HKU") for the product `productName`; nullptr when
// it may be removed. Plain text rules, no registry access.
const char* registryKeyRefusal(const std::string& root, const std::string& subkey,
                               const std::string& productName);

// Why the limits keep the path whatever its place: steps "." or "..", device
// names and forms, steps ending in a dot or a blank (another spelling of a
// shorter name); nullptr when none applies. Plain text rules.
const char* pathFormRefusal(const std::string& path);
