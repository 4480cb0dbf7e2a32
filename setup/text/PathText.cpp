/*
 * Finds, joins and splits backslash paths. Each path is walked one character at a time with the
 * lead-byte test, so a second byte that equals '\' is never taken as a separator; most functions
 * here build on lastSeparator.
 */
#include "setup/text/PathText.h"

std::string::size_type lastSeparator(const std::string& path, const LeadByteTest& leads) {
    std::string::size_type last = std::string::npos;
    for (std::string::size_type at = 0; at < path.size(); at = leads.next(path, at))
        if (path[at] == '\\')
            last = at;
    return last;
}

bool endsWithSeparator(const std::string& path, const LeadByteTest& leads) {
    // This compares the last real separator with the final index rather than testing the last
    // byte. That way a path whose final double-byte character has '\' as its second byte does not
    // count as ending in a separator.
    return !path.empty() && lastSeparator(path, leads) == path.size() - 1;
}

std::string joinPath(const std::string& directory, const std::string& name,
                     const LeadByteTest& leads) {
    std::string path = directory;
    if (!path.empty() && !endsWithSeparator(path, leads))
        path += '\\';
    return path + name;
}

SplitPath splitPath(const std::string& path, const LeadByteTest& leads) {
    const std::string::size_type slash = lastSeparator(path, leads);
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string::size_type directoryWalkStart(const std::string& path, const LeadByteTest& leads) {
    // The walk starts after the first separator, or after the fourth of a
    // path that begins with two (server and share end at the third and fourth).
    const int passedOver = path.compare(0, 2, "\\\\") == 0 ? 4 : 1;
    // For \\srv\share\a the backslashes sit at 0, 1, 5 and 11, so the fourth one gives the start
    // 12, at "a".
    int seen = 0;
    for (std::string::size_type at = 0; at < path.size(); at = leads.next(path, at)) {
        if (path[at] == '\\' && ++seen == passedOver)
            return at + 1;
    }
    return std::string::npos;
}
