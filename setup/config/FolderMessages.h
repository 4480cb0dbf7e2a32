#pragma once

#include "setup/text/FolderPath.h"

#include <string>

class SetupContext;

// Which folder a refusal is about: the application folder, or the program
// group (a folder of the Start menu).
enum class FolderKind { Application, ProgramGroup };

// The text that tells a person why a folder is refused: the language file's
// (TARGET_DIRECTORY_DIALOG or PROGRAM_GROUP_DIALOG, keys Error_NotFullPath,
// Error_Characters and Error_TooLong), variables expanded, or the built-in
// English text when the file gives none. Empty for FolderProblem::None.
std::string folderProblemMessage(SetupContext& context, FolderKind kind, FolderProblem problem);

// The application folder checked against what the package puts into it
// (SetupContext::appDirRoom).
FolderProblem checkApplicationFolder(SetupContext& context, const std::string& folder);

// The program group checked as the folder it makes in the user's Start menu,
// `programs` (the Start menu's Programs folder), with room for the names of
// the shortcuts.
FolderProblem checkProgramGroup(const std::string& programs, const std::string& group);
