/*
 * File-system helpers for tests. ScratchFolder builds a folder in the temporary directory, named
 * by test, label and process, clears leftovers first, and removes everything through removeTree
 * when it goes. The read and write helpers move whole files with single Win32 calls.
 */
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace testing_support {

ScratchFolder::ScratchFolder(const std::string& label) {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized tests put '/' in their names, so slashes become '_' to keep the name one path
    // component. For example, suite "Inst/Suite", test "Case/0", label "a" and pid 1234 give
    // "Inst_Suite_Case_0_a_1234".
    std::string name = test ? std::string(test->test_suite_name()) + "_" + test->name() : "test";
    if (!label.empty())
        name += "_" + label;
    for (char& c : name)
        if (c == '/')
            c = '_';
    path_ = std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId());
    // Clears a leftover folder of the same name before creating a fresh, empty one.
    removeTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    removeTree(path_);
}

std::string ScratchFolder::write(const std::string& name, const std::string& bytes) const {
    const std::string path = file(name);
    writeFile(path, bytes);
    return path;
}

void removeTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Clears read-only and other attributes so the delete succeeds, keeping only the directory
    // bit.
    SetFileAttributesA(path.c_str(),
                       FILE_ATTRIBUTE_NORMAL | (attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                removeTree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The directory is removed only after its contents, because a directory that is not empty
    // cannot be removed.
    RemoveDirectoryA(path.c_str());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty bytes write nothing, but CREATE_ALWAYS has still created or truncated the file.
    const bool ok =
        bytes.empty() ||
        (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    CloseHandle(file);
    return ok;
}

std::string readFile(const std::string& path) {
    // Sharing every mode lets it read a file that another process still has open.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    // Keeps only what ReadFile actually returned, which is empty if the read fails.
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string programDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string text = path;
    // Drops the file name after the last backslash; a path without one comes back whole.
    return text.substr(0, text.rfind('\\'));
}

std::string uniqueName(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return prefix + "." + (test ? test->name() : "test") + "." +
           std::to_string(GetCurrentProcessId());
}

bool waitUntilRemoved(const std::string& path, unsigned long timeoutMs) {
    // Polls every 50 ms. Unsigned tick arithmetic keeps the elapsed time right when the tick count
    // wraps.
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(50);
    }
    return true;
}

// "a\nb" becomes "a\r\nb"; a "\r\n" that is already there becomes "\r\r\n".
bool writeTextFile(const std::string& path, const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return writeFile(path, bytes);
}

} // namespace testing_support
