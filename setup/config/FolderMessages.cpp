/*
 * Turns a FolderProblem into the text shown to the user and checks the application folder and the
 * program group with checkFolderPath. kTexts maps each problem to a language-file key and two
 * built-in English texts, one per FolderKind; folderProblemMessage takes the language file's text
 * from the section of the kind and falls back to the built-in one. The program group is first
 * checked as a bare name, then as a path joined under the Programs folder with extra room for
 * shortcut names.
 */
#include "setup/config/FolderMessages.h"

#include "setup/config/SetupContext.h"
#include "setup/text/PathText.h"

namespace {

struct ProblemText {
    FolderProblem problem;
    const char* key;
    const char* application;
    const char* programGroup;
};

// Empty and NotFullPath share the key Error_NotFullPath, so a language file gives one text for
// both; None has no entry.
const ProblemText kTexts[] = {
    {FolderProblem::Empty, "Error_NotFullPath",
     "Please type the folder to install into, with its drive (C:\\...) or network share "
     "(\\\\server\\share\\...).",
     "Please type a name for the program folder."},
    {FolderProblem::NotFullPath, "Error_NotFullPath",
     "The folder must be a full path, with its drive (C:\\...) or network share "
     "(\\\\server\\share\\...).",
     "The program folder name must be a name, not a path with a drive."},
    {FolderProblem::BadCharacter, "Error_Characters",
     "A folder name cannot contain any of the characters < > : \" / | ? *",
     "A program folder name cannot contain any of the characters < > : \" / | ? *"},
    {FolderProblem::TooLong, "Error_TooLong",
     "The path is too long: Setup could not create the folder and the files it holds. "
     "Please choose a shorter path.",
     "The program folder name is too long for the Start menu. Please choose a shorter name."},
};

} // namespace

std::string folderProblemMessage(SetupContext& context, FolderKind kind, FolderProblem problem) {
    for (const ProblemText& text : kTexts) {
        if (text.problem != problem)
            continue;
        const char* section =
            kind == FolderKind::Application ? "TARGET_DIRECTORY_DIALOG" : "PROGRAM_GROUP_DIALOG";
        std::string message;
        // Without a language document, or with an empty or missing key, message stays empty and
        // the built-in text is used.
        if (const IniDocument* language = context.languageDocument())
            message = language->getString(section, text.key, std::string());
        if (message.empty())
            message = kind == FolderKind::Application ? text.application : text.programGroup;
        context.expandVariables(message);
        return message;
    }
    // Reached for FolderProblem::None or any problem without an entry.
    return std::string();
}

FolderProblem checkApplicationFolder(SetupContext& context, const std::string& folder) {
    return checkFolderPath(folder, context.appDirRoom());
}

FolderProblem checkProgramGroup(const std::string& programs, const std::string& group) {
    if (group.empty())
        return FolderProblem::Empty;
    // The group is a name below the Start menu, never a path of its own.
    if (group[0] == '\\' || (group.size() >= 2 && group[1] == ':'))
        return FolderProblem::NotFullPath;
    // A shortcut's name and ".lnk" must still fit below the group. Without a
    // Start menu to measure against, the group is checked on a drive's root.
    FolderRoom room;
    // Four characters more per file, the length of ".lnk", on top of a default FolderRoom.
    room.files += 4;
    // With empty programs, group "Acme" is checked as joinPath("C:\", "Acme").
    const std::string parent = programs.empty() ? std::string("C:\\") : programs;
    return checkFolderPath(joinPath(parent, group), room);
}
