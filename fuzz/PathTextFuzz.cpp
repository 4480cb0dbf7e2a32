// The path helpers against plain references. The input is a path; its halves
// are also joined as a directory and a name. The path is read in a
// single-byte code page and in the double-byte code page 936.
#include "fuzz/FuzzCheck.h"
#include "setup/text/FileRecord.h"
#include "setup/text/PathText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string referenceJoin(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    if (directory[directory.size() - 1] == '\\')
        return directory + name;
    return directory + "\\" + name;
}

// Walks back from the end to the last '\'.
SplitPath referenceSplit(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (path[i - 1] == '\\')
            return {path.substr(0, i - 1), path.substr(i)};
    }
    return {std::string(), path};
}

// The prefix before every '\' that comes after the walk's start, then the
// path. The start is after the first '\', or for a path beginning "\\" after
// the third and the fourth '\' (the ends of the server and the share).
std::vector<std::string> referenceWalk(const std::string& path) {
    const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    const int startAfter = unc ? 4 : 1;
    int seen = 0;
    std::vector<std::string> levels;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '\\')
            continue;
        if (seen >= startAfter)
            levels.push_back(path.substr(0, i));
        ++seen;
    }
    if (seen < startAfter)
        return {};
    levels.push_back(path);
    return levels;
}

// The levels a folder walk creates in turn, from where directoryWalkStart
// says the walk starts: the prefix before every later '\', then the path.
std::vector<std::string> walkLevels(const std::string& path) {
    const std::string::size_type start = directoryWalkStart(path);
    if (start == std::string::npos)
        return {};
    std::vector<std::string> levels;
    for (std::string::size_type i = path.find('\\', start); i != std::string::npos;
         i = path.find('\\', i + 1))
        levels.push_back(path.substr(0, i));
    levels.push_back(path);
    return levels;
}

// The positions where characters of simplified Chinese (936, lead bytes 0x81
// to 0xFE) start, read from the front: a lead byte takes the next byte along.
std::vector<std::size_t> characterStarts(const std::string& path) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < path.size(); ++i) {
        starts.push_back(i);
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < path.size())
            ++i;
    }
    return starts;
}

// The same rules in code page 936: only a '\' that starts a character
// separates. The reference splits at the last such byte and walks from the
// first (or, after "\\", the fourth) of them.
void checkDoubleByte(const std::string& path) {
    static const unsigned char chineseRanges[] = {0x81, 0xFE};
    static const LeadByteTest chinese = LeadByteTest::fromRanges(chineseRanges, 1);
    std::vector<std::size_t> separators;
    for (std::size_t i : characterStarts(path))
        if (path[i] == '\\')
            separators.push_back(i);

    const SplitPath split = splitPath(path, chinese);
    if (separators.empty()) {
        FUZZ_CHECK(split.directory.empty() && split.name == path);
    } else {
        FUZZ_CHECK(split.directory == path.substr(0, separators.back()) &&
                   split.name == path.substr(separators.back() + 1));
    }
    const bool endsInSeparator = !separators.empty() && separators.back() + 1 == path.size();
    FUZZ_CHECK(endsWithSeparator(path, chinese) == endsInSeparator);
    const std::string joined = joinPath(path, "n", chinese);
    FUZZ_CHECK(joined == (path.empty() || endsInSeparator ? path + "n" : path + "\\n"));

    const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    const std::size_t passedOver = unc ? 4 : 1;
    const std::string::size_type start = directoryWalkStart(path, chinese);
    FUZZ_CHECK(start == (separators.size() < passedOver ? std::string::npos
                                                        : separators[passedOver - 1] + 1));
}

void checkSplit(const std::string& path) {
    const SplitPath split = splitPath(path);
    const SplitPath expected = referenceSplit(path);
    FUZZ_CHECK(split.directory == expected.directory && split.name == expected.name);
    FUZZ_CHECK(split.name.find('\\') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    checkSplit(path);

    const std::string directory = path.substr(0, size / 2);
    const std::string name = path.substr(size / 2);
    const std::string joined = joinPath(directory, name);
    FUZZ_CHECK(joined == referenceJoin(directory, name));
    checkSplit(joined);
    // A name without '\' comes back out of the path it was joined into.
    if (name.find('\\') == std::string::npos)
        FUZZ_CHECK(splitPath(joined).name == name);

    checkDoubleByte(path);

    const std::string trimmed = withoutTrailingBackslash(path);
    FUZZ_CHECK(trimmed == (!path.empty() && path.back() == '\\' ? path.substr(0, size - 1) : path));
    FUZZ_CHECK(walkLevels(trimmed) == referenceWalk(trimmed));
    return 0;
}
