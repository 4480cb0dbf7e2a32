#include "setup/text/FolderPath.h"

#include "setup/text/PathText.h"

#include <cstring>

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the '\' after the name that starts at `from` is, or the text's end;
// a '\' inside a double-byte character is no separator.
std::size_t nameEnd(const std::string& path, std::size_t from, const LeadByteTest& leads) {
    std::size_t at = from;
    while (at < path.size() && path[at] != '\\')
        at = leads.next(path, at);
    return at;
}

bool forbidden(unsigned char c) {
    return c < 32 || std::strchr("<>:\"/|?*", c) != nullptr;
}

} // namespace

std::string pathRoot(const std::string& path, const LeadByteTest& leads) {
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return path.substr(0, 3);
    if (path.size() < 2 || path[0] != '\\' || path[1] != '\\')
        return std::string();
    const std::size_t serverEnd = nameEnd(path, 2, leads);
    if (serverEnd == 2 || serverEnd >= path.size())
        return std::string();
    const std::size_t shareEnd = nameEnd(path, serverEnd + 1, leads);
    if (shareEnd == serverEnd + 1)
        return std::string();
    return path.substr(0, shareEnd) + "\\";
}

FolderProblem checkFolderPath(const std::string& path, const FolderRoom& room,
                              const LeadByteTest& leads) {
    if (path.empty())
        return FolderProblem::Empty;
    const std::string root = pathRoot(path, leads);
    if (root.empty())
        return FolderProblem::NotFullPath;
    // The drive's colon is the only place a colon may stand; a network path
    // is looked at from its server name on.
    const std::size_t checkFrom = path[1] == ':' ? 3 : 2;
    for (std::size_t at = checkFrom; at < path.size(); at = leads.next(path, at)) {
        const unsigned char c = static_cast<unsigned char>(path[at]);
        if (!leads.isLead(c) && forbidden(c))
            return FolderProblem::BadCharacter;
    }
    std::size_t length = path.size();
    if (length > root.size() && endsWithSeparator(path, leads))
        --length;
    if (length + room.folders > kLongestFolderPath || length + room.files > kLongestFilePath)
        return FolderProblem::TooLong;
    return FolderProblem::None;
}
