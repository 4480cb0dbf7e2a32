/*
 * Records every change an installation makes and can take them back in reverse order. Each
 * announcement captures what was there before (a file's backup name, a registry value's old type
 * and bytes, an INI key's old value and the file's time) and adds one entry to an in-memory list
 * and to a journal file. The journal file is flushed to disk before the change is made, so a run
 * that ends from outside still leaves it behind. undo walks the entries last first and restores
 * each one, while finish keeps the changes and deletes the backups; both then remove the journal
 * file. undoLeftJournal reads a journal file that an earlier run left and undoes it the same way.
 * Fields are separated by tabs and percent-escaped, so any text fits on one line.
 */
#include "setup/install/InstallJournal.h"

#include "setup/errors/FileException.h"
#include "setup/platform/DirectoryChain.h"
#include "setup/platform/HeldFile.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/ProgramDirectory.h"
#include "setup/platform/RegistryKey.h"
#include "setup/platform/RegistryRoot.h"
#include "setup/platform/ShellFolder.h"
#include "setup/system/ReplaceAtRestart.h"
#include "setup/system/SharedDll.h"
#include "setup/text/FileRecord.h"
#include "setup/text/PathText.h"
#include "setup/text/TextNumber.h"

#include <shlobj.h>

#include <utility>

namespace {

// The kinds of entry, as the journal file writes them.
const char folderCreated = 'D';
const char fileCreated = 'F';
const char fileReplaced = 'R';
const char keyCreated = 'K';
const char valueWritten = 'V';
const char dllRegistered = 'G';
const char iniEntryWritten = 'I';
const char fileMovedAside = 'A';
// An 'S' entry holds a source and a destination; undo cancels the restart replacement of the
// source and deletes the source.
const char replacementAtRestart = 'S';

// Lies under the common application data folder. removeJournalFile recognizes the journal's own
// folders by this tail and removes both levels once they are empty.
const char journalFolder[] = "SetupEngine\\Journals";
// What a copied backup is called while its bytes are still being written:
// a run ended in the middle of the copy must not leave a partial backup under
// the name that the undo puts back.
const char partialSuffix[] = ".part";

// Escapes the characters that would break an entry: tab separates fields, CR and LF end the entry,
// and % itself is escaped so that the text reads back exactly. For example "a<tab>b%" becomes
// "a%09b%25".
std::string escaped(const std::string& field) {
    std::string text;
    for (char c : field) {
        switch (c) {
        case '%':
            text += "%25";
            break;
        case '\t':
            text += "%09";
            break;
        case '\r':
            text += "%0D";
            break;
        case '\n':
            text += "%0A";
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Gives -1 for a character that is not a hexadecimal digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Turns a % followed by two hexadecimal digits back into that byte, and keeps any other % as it
// is. For example "a%09b" gives "a", tab, "b".
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::string::size_type i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size() && hexDigit(field[i + 1]) >= 0 &&
            hexDigit(field[i + 2]) >= 0) {
            text += static_cast<char>(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2]));
            i += 2;
        } else {
            text += field[i];
        }
    }
    return text;
}

// Writes two hexadecimal digits per byte, so that binary registry data fits on a text line.
std::string hexBytes(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes)
        text += hexadecimalText(byte, 2);
    return text;
}

// Reads the digits in pairs; a last digit without a partner is dropped.
std::string bytesOfHex(const std::string& text) {
    std::string bytes;
    for (std::string::size_type i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));
    return bytes;
}

// The first name "<path>.undo<n>" that nothing has.
std::string freeBackupName(const std::string& path) {
    // Tries .undo1 through .undo999 and also skips a name whose partial copy still exists. An
    // empty result means every name is taken, and fileWriting then refuses the write.
    for (int number = 1; number < 1000; ++number) {
        const std::string candidate = path + ".undo" + std::to_string(number);
        if (!exists(candidate) && !exists(candidate + partialSuffix))
            return candidate;
    }
    return std::string();
}

// Counts an absent file as deleted. Clearing the attributes lets a read-only file be deleted. A
// file still held after the retries is passed to removeNowOrAtRestart, whose answer is returned.
bool deleteFile(const std::string& path) {
    if (!exists(path))
        return true;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (retryWhileHeld([&] { return DeleteFileA(path.c_str()) != FALSE; }))
        return true;
    return removeNowOrAtRestart(path);
}

// On failure `time` is left as it was; iniEntryWriting zeroes it beforehand.
bool lastWriteTime(const std::string& path, FILETIME& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    time = data.ftLastWriteTime;
    return true;
}

// Asks only for attribute access and shares reading and writing, so a file that others have open
// can still take its time back. A failure is not reported.
void setLastWriteTime(const std::string& path, const FILETIME& time) {
    const OwnedHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.isOpen())
        SetFileTime(file.get(), nullptr, nullptr, &time);
}

// The names of a list the profile functions return: texts ended by a zero,
// the list ended by a second one.
std::vector<std::string> profileNames(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> names;
    // Stops at the first empty name or at the length the profile function reported.
    for (DWORD at = 0; at < length && buffer[at] != '\0';) {
        names.emplace_back(buffer.data() + at);
        at += static_cast<DWORD>(names.back().size()) + 1;
    }
    return names;
}

// The comparison ignores case, as the profile functions do when they match names.
bool containsName(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& candidate : names)
        if (lstrcmpiA(candidate.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// The buffer size for profile lists and values, 64 KiB.
const DWORD profileBufferSize = 65536;

// Restores the state that one entry recorded. It returns true when the entry is dealt with,
// including when there was nothing to take back, and false when restoring failed or the entry has
// the wrong number of fields. A field that does not read as a number makes stoul or stoull throw.
bool undoEntry(const InstallJournal::Entry& entry) {
    const std::vector<std::string>& f = entry.fields;
    switch (entry.kind) {
    // RemoveDirectoryA fails on a folder that is not empty, and that entry still counts as done.
    case folderCreated:
        // A folder that holds something the run did not make stays.
        return f.size() == 1 && (!isDirectory(f[0]) || RemoveDirectoryA(f[0].c_str()) ||
                                 GetLastError() == ERROR_DIR_NOT_EMPTY);
    case fileCreated:
        return f.size() == 1 && deleteFile(f[0]);
    case fileReplaced: {
        if (f.size() != 2)
            return false;
        // Drops a partial copy that fileWriting left when the run ended in the middle of copying.
        deleteFile(f[1] + partialSuffix);
        if (!exists(f[1]))
            return true; // the file was never put aside
        // Clears the installed file's attributes so that the backup can replace it.
        SetFileAttributesA(f[0].c_str(), FILE_ATTRIBUTE_NORMAL);
        return retryWhileHeld([&] {
            return MoveFileExA(f[1].c_str(), f[0].c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        });
    }
    // The fields are the root's name and the subkey path. A key that can no longer be opened is
    // taken as already gone.
    case keyCreated: {
        if (f.size() != 2)
            return false;
        const HKEY root = rootKey(f[0]);
        if (root == nullptr)
            return false;
        DWORD subkeys = 0;
        DWORD values = 0;
        {
            RegistryKey key;
            if (!key.open(root, f[1], KEY_READ))
                return true;
            if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                 &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return false;
        }
        // A key that holds what the run did not write stays; a default value
        // the run set was taken back before.
        if (subkeys != 0 || values != 0)
            return false;
        return RegDeleteKeyA(root, f[1].c_str()) == ERROR_SUCCESS;
    }
    // The fields are root, subkey, value name, whether the value existed, its old type and its old
    // bytes in hex. For example, a REG_SZ value "x" was recorded as "1", "1", "7800", and the same
    // type and bytes are written back.
    case valueWritten: {
        if (f.size() != 6)
            return false;
        const HKEY root = rootKey(f[0]);
        RegistryKey key;
        if (root == nullptr || !key.open(root, f[1], KEY_SET_VALUE))
            return true; // the key the value was to go into never came
        // A value that did not exist before is deleted, and a value that is already gone counts as
        // undone.
        if (f[3] != "1") {
            const LONG result = RegDeleteValueA(key.get(), f[2].c_str());
            return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
        }
        const std::string bytes = bytesOfHex(f[5]);
        return RegSetValueExA(key.get(), f[2].c_str(), 0, std::stoul(f[4]),
                              reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    }
    // Unregisters the DLL with the system's Regsvr32 when both the file and the program directory
    // are found. A well-formed entry counts as done whatever the unregistration did.
    case dllRegistered:
        if (f.size() == 1 && exists(f[0]) && !programDirectory().empty())
            selfUnregister(programDirectory() + "\\Regsvr32.exe", f[0]);
        return f.size() == 1;
    // The fields are file, section, key, whether the key existed, its old value, whether the
    // section existed and the file's write time. A null value deletes the key, and a null key
    // deletes a section that the run created.
    case iniEntryWritten: {
        if (f.size() != 7)
            return false;
        const std::string& file = f[0];
        if (!exists(file))
            return true;
        const bool keyExisted = f[3] == "1";
        const bool sectionExisted = f[5] == "1";
        bool done =
            WritePrivateProfileStringA(f[1].c_str(), f[2].c_str(),
                                       keyExisted ? f[4].c_str() : nullptr, file.c_str()) != FALSE;
        if (!sectionExisted)
            done = WritePrivateProfileStringA(f[1].c_str(), nullptr, nullptr, file.c_str()) && done;
        // The profile functions may keep the file's text for a while: it is
        // written out before its time is put back.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        // Sixteen hexadecimal digits, the high half first, as iniEntryWriting writes them. For
        // example "0000000100000005" gives a high part of 1 and a low part of 5.
        const unsigned long long ticks = std::stoull(f[6], nullptr, 16);
        FILETIME time;
        time.dwLowDateTime = static_cast<DWORD>(ticks);
        time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        setLastWriteTime(file, time);
        return done;
    }
    // The fields are the destination and the name it was moved to. Any operation scheduled at
    // restart for the moved file is cancelled before the file is moved back.
    case fileMovedAside: {
        if (f.size() != 2)
            return false;
        const bool cancelled = cancelAtRestart(f[1]);
        if (!exists(f[1]))
            return cancelled;
        SetFileAttributesA(f[0].c_str(), FILE_ATTRIBUTE_NORMAL);
        return cancelled && retryWhileHeld([&] {
                   return MoveFileExA(f[1].c_str(), f[0].c_str(), MOVEFILE_REPLACE_EXISTING) !=
                          FALSE;
               });
    }
    // Succeeds only if both the cancellation and the deletion succeed.
    case replacementAtRestart:
        return f.size() == 2 && cancelAtRestart(f[0]) && deleteFile(f[0]);
    default:
        return false;
    }
}

// Removes the journal file, and the journals' own folders when it was the
// last one in them.
void removeJournalFile(const std::string& path) {
    deleteFile(path);
    const std::string folder = splitPath(path).directory;
    // The folder must end in the journal folders' own path, and a journal kept elsewhere leaves
    // its folder alone. The outer folder is tried only when the inner one, once empty, has been
    // removed.
    const std::string ownFolders = std::string("\\") + journalFolder;
    if (folder.size() <= ownFolders.size() ||
        lstrcmpiA(folder.substr(folder.size() - ownFolders.size()).c_str(), ownFolders.c_str()) !=
            0)
        return;
    if (RemoveDirectoryA(folder.c_str()))
        RemoveDirectoryA(splitPath(folder).directory.c_str());
}

// A journal that is missing or cannot be opened gives no entries. Each line is a kind letter
// followed by fields, each field opened by a tab; a trailing CR is dropped and empty lines are
// skipped.
std::vector<InstallJournal::Entry> readJournal(const std::string& path) {
    std::vector<InstallJournal::Entry> entries;
    const OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        return entries;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        // A line without its end was being written when the run ended: the
        // change it announced was not begun.
        if (end == std::string::npos)
            break;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        InstallJournal::Entry entry;
        entry.kind = line[0];
        // The loop ends at the first character after a field that is not a tab.
        for (std::string::size_type at = 1; at < line.size() && line[at] == '\t';) {
            const std::string::size_type next = line.find('\t', at + 1);
            const std::string::size_type stop = next == std::string::npos ? line.size() : next;
            entry.fields.push_back(unescaped(line.substr(at + 1, stop - at - 1)));
            at = stop;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Goes last first, so that a change is taken back before the ones it rests on (a file before the
// folder the run made for it). Every entry is counted once, either as undone or as left.
InstallJournal::UndoResult undoEntries(const std::vector<InstallJournal::Entry>& entries) {
    InstallJournal::UndoResult result;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        bool done = false;
        try {
            done = undoEntry(*entry);
        } catch (...) {
            // A field that does not read as a number: a damaged entry.
        }
        ++(done ? result.undone : result.left);
    }
    return result;
}

} // namespace

// Empty when the common application data folder is unknown. The product name is cut to 120
// characters, and control characters or characters that a file name cannot hold become '_'. For
// example "A/B: 2" gives "A_B_ 2.journal".
std::string InstallJournal::pathFor(const std::string& productName) {
    const std::string folder = shellFolder(CSIDL_COMMON_APPDATA);
    if (folder.empty())
        return std::string();
    std::string name = productName.substr(0, 120);
    for (char& c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
            c = '_';
    }
    return joinPath(joinPath(folder, journalFolder), name + ".journal");
}

// Creates any missing folders on the path and starts an empty file. CREATE_ALWAYS replaces a
// journal already at the path, so a journal left by an earlier run must be undone before this
// runs. A file that cannot be opened throws.
InstallJournal::InstallJournal(const std::string& path) : path_(path) {
    const std::string folder = splitPath(path).directory;
    createDirectoryChain(folder, directoryWalkStart(folder), [](const std::string&) {});
    file_.reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.isOpen())
        throw FileException(path, FileException::CannotOpen);
}

InstallJournal::~InstallJournal() = default;

// The entry goes into memory before it is written, so undo still covers a change whose
// announcement failed to reach the disk. Any write or flush failure throws DiskFull, which comes
// before the change is made.
void InstallJournal::append(Entry entry) {
    std::string line(1, entry.kind);
    for (const std::string& field : entry.fields)
        line += "\t" + escaped(field);
    line += "\r\n";
    entries_.push_back(std::move(entry));
    DWORD written = 0;
    // On the disk before the change is made: a run ended by a power cut must
    // still find it.
    if (!file_.isOpen() ||
        !WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size() || !FlushFileBuffers(file_.get()))
        throw FileException(path_, FileException::DiskFull);
}

// Walks up from the path until it finds a level that exists and records the missing levels
// outermost first. For example, with only C:\A present, C:\A\B\C gives C:\A\B and then C:\A\B\C,
// and undo removes C first.
void InstallJournal::foldersCreating(const std::string& path) {
    const std::string folder = withoutTrailingBackslash(path);
    std::vector<std::string> missing;
    for (std::string level = folder; !level.empty() && !exists(level);
         level = splitPath(level).directory) {
        missing.insert(missing.begin(), level);
        // A level without a separator is a bare name or a root, so the walk stops there.
        if (lastSeparator(level) == std::string::npos)
            break;
    }
    for (const std::string& level : missing)
        append({folderCreated, {level}});
}

// A new file is only recorded. An existing file is moved aside to a free backup name. False, with
// the last error set, means the write must not go ahead.
bool InstallJournal::fileWriting(const std::string& path) {
    if (!exists(path)) {
        append({fileCreated, {path}});
        return true;
    }
    const std::string backup = freeBackupName(path);
    if (backup.empty()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // The entry is announced before the move. Undo treats a backup that does not exist as a file
    // that was never put aside.
    append({fileReplaced, {path, backup}});
    if (retryWhileHeld([&] { return MoveFileExA(path.c_str(), backup.c_str(), 0) != FALSE; }))
        return true;
    const DWORD moveError = GetLastError();
    // Another volume's folder mounted over a part of the path, a file system
    // that renames nothing: the bytes are copied, and the installation then
    // writes over the file itself.
    const std::string partial = backup + partialSuffix;
    if (CopyFileA(path.c_str(), partial.c_str(), TRUE) &&
        MoveFileExA(partial.c_str(), backup.c_str(), 0))
        return true;
    DeleteFileA(partial.c_str());
    SetLastError(moveError);
    return false;
}

// A root without a known name records nothing.
void InstallJournal::keyCreating(HKEY root, const std::string& subkey) {
    const std::string name = rootName(root);
    if (name.empty())
        return;
    for (const std::string& level : missingKeyLevels(root, subkey))
        append({keyCreated, {name, level}});
}

void InstallJournal::valueWriting(HKEY root, const std::string& subkey, const std::string& name) {
    const std::string rootText = rootName(root);
    if (rootText.empty())
        return;
    // "(Default)" stands for the key's unnamed value.
    const std::string valueName = name == "(Default)" ? std::string() : name;
    RegistryKey key;
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::string bytes;
    // The first query gets the size, and the second reads the data into a buffer of that size. The
    // final resize keeps only the bytes actually returned.
    bool present = key.open(root, subkey, KEY_QUERY_VALUE) &&
                   RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) ==
                       ERROR_SUCCESS;
    if (present) {
        bytes.resize(size);
        present = RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]),
                                   &size) == ERROR_SUCCESS;
        bytes.resize(size);
    }
    append({valueWritten,
            {rootText, subkey, valueName, present ? "1" : "0", std::to_string(type),
             hexBytes(bytes)}});
}

void InstallJournal::dllRegistering(const std::string& path) {
    append({dllRegistered, {path}});
}

void InstallJournal::iniEntryWriting(const std::string& file, const std::string& section,
                                     const std::string& key) {
    // A file that does not exist yet is recorded as created, so undo deletes the whole file.
    if (!exists(file)) {
        append({fileCreated, {file}});
        return;
    }
    std::vector<char> buffer(profileBufferSize, '\0');
    DWORD length = GetPrivateProfileSectionNamesA(buffer.data(), profileBufferSize, file.c_str());
    const bool sectionExisted = containsName(profileNames(buffer, length), section);
    bool keyExisted = false;
    std::string value;
    if (sectionExisted) {
        length = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                          profileBufferSize, file.c_str());
        keyExisted = containsName(profileNames(buffer, length), key);
        length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                          profileBufferSize, file.c_str());
        value.assign(buffer.data(), length);
    }
    // The time stays zero when it cannot be read.
    FILETIME time = {};
    lastWriteTime(file, time);
    const std::string ticks =
        hexadecimalText(time.dwHighDateTime, 8) + hexadecimalText(time.dwLowDateTime, 8);
    append(
        {iniEntryWritten,
         {file, section, key, keyExisted ? "1" : "0", value, sectionExisted ? "1" : "0", ticks}});
}

void InstallJournal::fileMovingAside(const std::string& destination, const std::string& sideName) {
    append({fileMovedAside, {destination, sideName}});
}

void InstallJournal::replacementScheduled(const std::string& source,
                                          const std::string& destination) {
    append({replacementAtRestart, {source, destination}});
}

// Closes the file first so that removeJournalFile can delete it. The result gives the counts of
// undone and left entries.
InstallJournal::UndoResult InstallJournal::undo() {
    file_.close();
    const UndoResult result = undoEntries(entries_);
    entries_.clear();
    removeJournalFile(path_);
    return result;
}

// Keeps every change and deletes each backup of a replaced file. True when some backup is still in
// use and can only go at the next restart.
bool InstallJournal::finish() {
    file_.close();
    bool restartNeeded = false;
    for (const Entry& entry : entries_) {
        if (entry.kind != fileReplaced || entry.fields.size() != 2)
            continue;
        const std::string& path = entry.fields[0];
        const std::string& backup = entry.fields[1];
        deleteFile(backup + partialSuffix);
        // A file put aside for a write that then failed (a shortcut the shell
        // could not save, reported and passed over) goes back in its place.
        if (!exists(path) && exists(backup)) {
            MoveFileExA(backup.c_str(), path.c_str(), 0);
            continue;
        }
        if (!exists(backup))
            continue;
        SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
        // A replaced file that a running program still uses goes when the
        // program has ended: at the next restart.
        if (!retryWhileHeld([&] { return DeleteFileA(backup.c_str()) != FALSE; }) &&
            removeNowOrAtRestart(backup) && exists(backup))
            restartNeeded = true;
    }
    entries_.clear();
    removeJournalFile(path_);
    return restartNeeded;
}

// False when there is no path or no journal file. Otherwise the journal is undone and removed, and
// its counts go to `result` when one is given.
bool undoLeftJournal(const std::string& path, InstallJournal::UndoResult* result) {
    if (path.empty() || !exists(path))
        return false;
    const InstallJournal::UndoResult outcome = undoEntries(readJournal(path));
    removeJournalFile(path);
    if (result != nullptr)
        *result = outcome;
    return true;
}
