/*
 * Turns a package folder that a PackageChecker has already checked into the shipped output. build
 * assembles everything in OUT.partial: Setup.ini and each checked language file converted to their
 * code pages, the %SetupDir% files the checker collected, setup.exe from the programs folder, and
 * setup.zip built from the checker's members. writeText and sign are its helpers. Every failure
 * deletes the partial folder, and only a complete build is renamed over OUT. The checker's member
 * list, language list and Setup.ini code page are read here, so the checker must have run its
 * check first.
 */
#include "setuppack/PackageBuilder.h"

#include "setuppack/CodePage.h"
#include "setuppack/Languages.h"
#include "setuppack/SourceText.h"
#include "setuppack/ZipWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. Reaching the end sets eof and fail but not bad, so only a real
// read error makes this return false.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Any existing file is truncated. Success needs both the write and the flush, so a short write
// shows up here and not silently at close.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush();
}

// Compares the last four characters case-insensitively, so this only suits four-character
// extensions such as ".exe". The name must be longer than the extension: "a.txt" matches, ".txt"
// alone does not.
bool hasExtension(const std::string& name, const char* extension) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0;
}

bool isProgram(const std::string& name) {
    return hasExtension(name, ".exe") || hasExtension(name, ".dll");
}

// Plain text files are read on Windows by programs that expect CR LF; a file
// saved with LF alone gets CR LF. Other files keep their bytes.
void windowsLineEnds(const std::string& name, std::string& bytes) {
    // Puts a CR before each LF that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc". Existing CR
    // LF pairs and lone CRs are kept.
    if (!hasExtension(name, ".txt"))
        return;
    std::string converted;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            converted += '\r';
        converted += bytes[i];
    }
    bytes = converted;
}

} // namespace

PackageBuilder::PackageBuilder(std::string folder, const PackageChecker& checker,
                               std::string programs, std::string signCommand)
    : folder_(std::move(folder)), checker_(checker), programs_(std::move(programs)),
      signCommand_(std::move(signCommand)) {}

bool PackageBuilder::writeText(const std::string& source, unsigned codePage,
                               const std::string& target, std::string& error) {
    SourceText text;
    if (!text.load(source)) {
        error = "cannot read " + source;
        return false;
    }
    std::string bytes = text.engineText();
    // Only UTF-8 sources are converted. Text in any other encoding SourceText reports is written
    // as its engine bytes unchanged.
    if (text.encoding() == SourceText::Encoding::Utf8 ||
        text.encoding() == SourceText::Encoding::Utf8WithMark) {
        std::string converted;
        std::size_t bad = 0;
        if (!utf8ToCodePage(bytes, codePage, converted, bad)) {
            // bad is an offset into the engine text, which lineOfOffset turns into a line number
            // the author can find.
            error = source + ": line " + std::to_string(text.lineOfOffset(bad)) +
                    " has a character without a place in code page " + std::to_string(codePage);
            return false;
        }
        bytes = converted;
    }
    if (!writeFile(target, bytes)) {
        error = "cannot write " + target;
        return false;
    }
    return true;
}

bool PackageBuilder::sign(const std::string& path, std::string& error) {
    // With no sign command, every program counts as signed.
    if (signCommand_.empty())
        return true;
    std::string command = signCommand_;
    const std::string quoted = "\"" + path + "\"";
    // Each {file} becomes the quoted path. The search resumes after the inserted text, so a path
    // that itself holds {file} is not replaced again.
    for (std::size_t at = 0; (at = command.find("{file}", at)) != std::string::npos;
         at += quoted.size())
        command.replace(at, 6, quoted);
    // Any nonzero status from the shell counts as a failed signing.
    if (std::system(command.c_str()) != 0) {
        error = "the signing command failed for " + path;
        return false;
    }
    return true;
}

bool PackageBuilder::build(const std::string& out, std::string& error) {
    const fs::path target(out);
    // Building beside the target means a failed build never leaves a half-written OUT.
    const fs::path partial = target.string() + ".partial";
    std::error_code fault;
    // A leftover partial folder from an earlier run is removed first, so create_directories makes
    // a fresh one and returns true.
    fs::remove_all(partial, fault);
    if (!fs::create_directories(partial, fault)) {
        error = "cannot make " + partial.string();
        return false;
    }
    // Every failure from here on goes through fail, which keeps the message and deletes the
    // partial folder.
    auto fail = [&](const std::string& message) {
        error = message;
        fs::remove_all(partial, fault);
        return false;
    };

    // Setup.ini is written in the code page of the default language, the one the checker chose.
    // Each language file below uses its own language's code page.
    if (!writeText((fs::path(folder_) / "Setup.ini").string(), checker_.setupCodePage(),
                   (partial / "Setup.ini").string(), error))
        return fail(error);
    for (const std::string& language : checker_.languages())
        if (!writeText((fs::path(folder_) / (language + ".dat")).string(),
                       languageInfo(language).codePage, (partial / (language + ".dat")).string(),
                       error))
            return fail(error);
    for (const std::string& name : checker_.setupDirFiles()) {
        // Names may include subfolders, which are created before the file is written.
        fs::create_directories((partial / name).parent_path(), fault);
        std::string bytes;
        if (!readFile((fs::path(folder_) / name).string(), bytes))
            return fail("cannot read " + name);
        windowsLineEnds(name, bytes);
        if (!writeFile((partial / name).string(), bytes))
            return fail("cannot write " + name);
    }

    // setup.exe is copied from the programs folder and then signed in the output folder, so the
    // build's copy stays unsigned.
    const fs::path setupExe = fs::path(programs_) / "setup.exe";
    if (!fs::copy_file(setupExe, partial / "setup.exe", fs::copy_options::overwrite_existing,
                       fault))
        return fail("cannot copy " + setupExe.string() + " (give the build with --programs)");
    if (!sign((partial / "setup.exe").string(), error))
        return fail(error);

    // Programs are signed in a copy, so that the sources stay as they are.
    const fs::path signing = partial / ".signing";
    fs::create_directories(signing, fault);
    std::vector<ZipWriter::Member> members;
    std::vector<PackageMember> sorted = checker_.members();
    // Sorting by name gives setup.zip the same member order on every build, whatever order the
    // checker found the files in.
    std::sort(sorted.begin(), sorted.end(),
              [](const PackageMember& a, const PackageMember& b) { return a.name < b.name; });
    for (const PackageMember& member : sorted) {
        struct stat status {};
        // Setup compares member names with the names of Setup.ini, which it
        // reads in the code page Setup.ini is written in.
        ZipWriter::Member entry{std::string(), std::string(), 0};
        std::size_t bad = 0;
        if (!utf8ToCodePage(member.name, checker_.setupCodePage(), entry.name, bad))
            return fail("the member name " + member.name + " has a character without a place " +
                        "in code page " + std::to_string(checker_.setupCodePage()));
        // stat supplies the modification time that becomes the member's DOS time stamp.
        if (stat(member.path.c_str(), &status) != 0 || !readFile(member.path, entry.data))
            return fail("cannot read " + member.path);
        entry.dosTime = ZipWriter::dosTime(static_cast<long long>(status.st_mtime));
        // This runs before signing, so .txt members get CR LF like the %SetupDir% files, while
        // programs keep their bytes.
        windowsLineEnds(member.name, entry.data);
        if (!signCommand_.empty() && isProgram(member.name)) {
            // Only the file name is kept, so members with the same name in different folders share
            // one copy path. Each is written, signed and read back before the next one.
            const fs::path copy = signing / fs::path(member.name).filename();
            if (!writeFile(copy.string(), entry.data) || !sign(copy.string(), error) ||
                !readFile(copy.string(), entry.data))
                return fail(error.empty() ? "cannot sign " + member.name : error);
        }
        members.push_back(std::move(entry));
    }
    // The signing copies go before setup.zip is written, so the output holds none of them.
    fs::remove_all(signing, fault);
    if (!ZipWriter::write((partial / "setup.zip").string(), members, error))
        return fail(error);

    // rename cannot replace a folder that still holds files, so the old output is removed first.
    fs::remove_all(target, fault);
    fs::rename(partial, target, fault);
    // Each filesystem call with an error_code clears it on success, so fault here reflects only
    // the rename.
    if (fault)
        return fail("cannot move the output into " + target.string());
    return true;
}
