#pragma once

#include "setup/text/LeadByteTest.h"

#include <cstddef>
#include <string>

// What a folder path must be for the engine to create it and the files in it.

// The root of a full path: "C:\" for a path on a drive, "\\server\share\" for
// a path on a network share (with the '\' added when the path ends at the
// share). Empty for anything else: a relative path, "\folder", "C:folder", a
// network path without a share.
std::string pathRoot(const std::string& path, const LeadByteTest& leads = systemLeadBytes());

inline bool isFullPath(const std::string& path, const LeadByteTest& leads = systemLeadBytes()) {
    return !pathRoot(path, leads).empty();
}

// The longest folder path the platform creates, in characters: 248 bytes with
// the terminating zero.
constexpr std::size_t kLongestFolderPath = 247;
// The longest path of a file, in characters: 260 bytes with the terminating zero.
constexpr std::size_t kLongestFilePath = 259;

// The room a folder must leave below it: the longest path, from the '\' after
// the folder, of a file and of a folder placed in it. At least a '\' and a
// name of eight characters and a three-character extension.
struct FolderRoom {
    std::size_t files = 13;
    std::size_t folders = 0;
};

enum class FolderProblem {
    None,
    Empty,
    NotFullPath,  // relative, or without a drive or share
    BadCharacter, // a character no folder name may hold: < > : " / | ? * and controls
    TooLong,      // the folder, or what the room says goes into it, is too long
};

// Whether `path` (one trailing '\' allowed) can be created as a folder that
// holds what `room` says.
FolderProblem checkFolderPath(const std::string& path, const FolderRoom& room = FolderRoom(),
                              const LeadByteTest& leads = systemLeadBytes());
