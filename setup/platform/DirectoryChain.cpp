#include "setup/platform/DirectoryChain.h"

#include "setup/platform/PathExists.h"
#include "setup/text/LeadByteTest.h"

namespace {

bool createLevel(const char* level) {
    return CreateDirectoryA(level, nullptr) != FALSE;
}

} // namespace

DWORD createDirectoryChain(const std::string& path, std::string::size_type walkStart,
                           const CreatedLevel& created) {
    if (path.size() > kMaxDirectoryPath)
        return isDirectory(path) ? ERROR_ALREADY_EXISTS : ERROR_FILENAME_EXCED_RANGE;
    if (createLevel(path.c_str())) {
        created(path);
        return NO_ERROR;
    }
    if (walkStart == std::string::npos)
        return GetLastError();

    // Each level is the path cut short at one '\': the copy is ended there for
    // the call and mended after it. The path is read a character at a time
    // from its start, so that the second byte of a double-byte character is
    // never taken for a '\'.
    const LeadByteTest& leads = systemLeadBytes();
    std::string level = path;
    for (std::string::size_type at = 0; at + 1 < path.size(); at = leads.next(path, at)) {
        if (at < walkStart || path[at] != '\\')
            continue;
        level[at] = '\0';
        if (createLevel(level.c_str()))
            created(path.substr(0, at));
        level[at] = '\\';
    }
    if (createLevel(path.c_str())) {
        created(path);
        return NO_ERROR;
    }
    return GetLastError();
}
