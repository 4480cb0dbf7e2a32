// Extraction and small-file installation speed. Prints lines 'name value unit':
//   extract.mib_per_s       the engine's extraction of a 256 MiB member
//   extract.vs_raw_inflate  engine time / time of a plain minizip read loop
//                           writing the same member to the same disk
//   install.files_per_s.small  2,000 files of 4 KiB through the file installer,
//                           destination absent
//   install.silent_files_per_s  the same files installed by setup.exe
//                           /VERYSILENT from its process start to its end
//   install.silent_vs_file_installer  the silent run's rate / the file
//                           installer's rate, both of this run
// Works in the current directory and removes what it wrote. With the argument
// "small" only the small-file figures are measured.
#include "bench/BenchFiles.h"
#include "setup/config/SetupContext.h"
#include "setup/install/files/FileInstaller.h"
#include "setup/install/files/SetupArchive.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "tests/install/ArchiveWriter.h"

#include <windows.h>
#include <commctrl.h>
#include <unzip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// These are sizes in bytes: kLargeSize is 256 pieces of kMiB, the piece size writeLargeArchive
// writes. kRuns is odd, so median picks a single middle run.
const std::size_t kMiB = 1024 * 1024;
const std::size_t kLargeSize = 256 * kMiB;
const int kRuns = 3;
const int kSmallFiles = 2000;
const std::size_t kSmallSize = 4096;
const std::uint32_t kTime = dosDateTime(2005, 5, 5, 12, 0, 0);

// A small, fast generator so that the member is the same on every run.
class Random {
public:
    // Each call applies three shift-and-xor steps to the state and returns it. The sequence
    // depends only on the starting state, so every Random made here yields the same numbers.
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Fills `bytes` with incompressible bytes.
void fillRandom(Random& random, std::vector<char>& bytes) {
    // Only whole 8-byte values are copied, so bytes past the last full group of eight keep what
    // they held. That never happens with kMiB, which is a multiple of 8.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t value = random.next();
        std::copy_n(reinterpret_cast<const char*>(&value), 8, &bytes[i]);
    }
}

// Fills `bytes` with text-like lines of words.
void fillText(Random& random, std::vector<char>& bytes) {
    static const char* const words[] = {
        "setup",  "file",     "install", "version", "the",   "of",      "and",  "directory",
        "shared", "library",  "restart", "archive", "value", "product", "a",    "to",
        "record", "registry", "folder",  "time",    "in",    "for",     "with", "Windows"};
    // line counts the letters of words on the current line; the separators are not counted. When a
    // word takes the count past 70, its separator is a newline and the count restarts at 0. A word
    // reaching the buffer's end is cut off there.
    std::size_t i = 0, line = 0;
    while (i < bytes.size()) {
        const char* word = words[random.next() % (sizeof words / sizeof *words)];
        for (; *word && i < bytes.size(); ++word, ++i, ++line)
            bytes[i] = *word;
        if (i < bytes.size())
            bytes[i++] = line > 70 ? '\n' : ' ';
        if (line > 70)
            line = 0;
    }
}

bool writeLargeArchive(const std::string& path) {
    ArchiveWriter writer(path);
    if (!writer.isOpen() || !writer.begin("large.bin", kTime))
        return false;
    Random random;
    std::vector<char> piece(kMiB);
    // The loop writes 256 pieces of 1 MiB, reusing one buffer. Pieces 0 to 127 are random and
    // pieces 128 to 255 are text, so the member's first half is incompressible and its second half
    // is repetitive text.
    for (std::size_t written = 0; written < kLargeSize; written += piece.size()) {
        if (written < kLargeSize / 2)
            fillRandom(random, piece);
        else
            fillText(random, piece);
        // Any failed begin, write or end makes the whole function false, and benchLarge then skips
        // all timing.
        if (!writer.write(piece.data(), piece.size()))
            return false;
    }
    return writer.end() && writer.close();
}

bool writeSmallArchive(const std::string& path) {
    ArchiveWriter writer(path);
    // One Random is shared by all 2,000 files, so each file differs from the others yet the
    // archive is the same on every run.
    Random random;
    std::vector<char> bytes(kSmallSize);
    for (int i = 0; i < kSmallFiles; ++i) {
        fillText(random, bytes);
        // The members are named "small/file0.dat" through "small/file1999.dat", which are the
        // names the records in benchSmall and silentInstallSeconds refer to.
        if (!writer.add("small/file" + std::to_string(i) + ".dat",
                        std::string(bytes.begin(), bytes.end()), kTime))
            return false;
    }
    return writer.close();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The parameter is a copy, so sorting it leaves the caller's order alone. With kRuns = 3 it
// returns the middle value: {2.1, 1.9, 2.4} gives 2.1. It is only called after every run
// succeeded, so values is never empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The baseline: minizip's read loop into a C library file, nothing else.
double rawInflate(const std::string& archive, const std::string& output) {
    // Opening the archive is outside the timed span. Locating the member, creating the file, every
    // read and write, and closing both the file and the member are inside it.
    unzFile zip = unzOpen(archive.c_str());
    if (zip == nullptr)
        return -1;
    std::vector<char> buffer(16384);
    const auto start = std::chrono::steady_clock::now();
    bool ok = unzLocateFile(zip, "large.bin", 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    std::FILE* file = ok ? std::fopen(output.c_str(), "wb") : nullptr;
    ok = file != nullptr;
    // unzReadCurrentFile returns the bytes read, 0 at the member's end and a negative code on
    // error. A negative result or a short fwrite ends the loop with ok false.
    for (int read; ok && (read = unzReadCurrentFile(zip, buffer.data(), 16384)) != 0;)
        ok = read > 0 && std::fwrite(buffer.data(), read, 1, file) == 1;
    // fclose runs even after a failed read, and its result joins ok.
    if (file != nullptr)
        ok = std::fclose(file) == 0 && ok;
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    const double seconds = secondsSince(start);
    unzClose(zip);
    return ok ? seconds : -1;
}

// Only the extract call on the already open archive is timed. A false result from extract is
// returned as -1, which benchLarge treats as failure because it is not above 0.
double engineExtract(SetupArchive& archive, const std::string& output) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = archive.extract("large.bin", output);
    const double seconds = secondsSince(start);
    return ok ? seconds : -1;
}

bool benchLarge() {
    const std::string archivePath = "extract_bench.zip";
    const std::string output = "extract_bench.out";
    bool ok = writeLargeArchive(archivePath);

    // InitCommonControlsEx registers the progress bar class, which must be in place before
    // CreateWindowA can create a window of that class by name.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // The bar the progress page would show, hidden.
    const HWND bar = CreateWindowA(PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 300, 20, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    SetupArchive archive(bar);
    ok = ok && archive.open(archivePath);

    std::vector<double> raw, engine;
    // Each run deletes the output first, so both readers create a fresh file on the same disk, and
    // raw always goes first. The loop stops at the first run in which either time is not above 0.
    for (int run = 0; ok && run < kRuns; ++run) {
        DeleteFileA(output.c_str());
        raw.push_back(rawInflate(archivePath, output));
        DeleteFileA(output.c_str());
        engine.push_back(engineExtract(archive, output));
        ok = raw.back() > 0 && engine.back() > 0;
    }
    // Cleanup runs on success and failure alike, before anything is printed.
    archive.close();
    if (bar != nullptr)
        DestroyWindow(bar);
    DeleteFileA(output.c_str());
    DeleteFileA(archivePath.c_str());
    if (!ok) {
        std::fprintf(stderr, "extract benchmark failed\n");
        return false;
    }
    const double engineSeconds = median(engine);
    // For example, a median of 2.0 s for 256 MiB prints 128.0 MiB/s. A ratio of 1.250 means the
    // engine took a quarter longer than the plain loop.
    std::printf("extract.mib_per_s %.1f MiB/s\n", (kLargeSize / double(kMiB)) / engineSeconds);
    std::printf("extract.vs_raw_inflate %.3f ratio\n", engineSeconds / median(raw));
    return true;
}

// Seconds that setup.exe /VERYSILENT takes to install the small files as a
// package, process start included; negative when it fails.
double silentInstallSeconds(const std::string& work) {
    const std::string package = work + "\\silent_bench";
    bench::removeTree(package);
    CreateDirectoryA(package.c_str(), nullptr);
    if (!writeSmallArchive(package + "\\setup.zip"))
        return -1;
    // Each record uses the same five-field form that benchSmall passes to FileInstaller, with the
    // destination under %AppDir%.
    std::string records = "[APPLICATION_FILES]\r\n";
    for (int i = 0; i < kSmallFiles; ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        records += "x,small/" + name + ",%AppDir%\\" + name + ",0,0\r\n";
    }
    // The default installation path is the package's "Installed" folder, the folder the success
    // check looks into.
    bench::writeFile(package + "\\Setup.ini",
                     "[GENERAL_INFO]\r\nProductName=Silent Bench\r\n[SETUP_INFO]\r\n"
                     "DefaultInstallationPath=" +
                         package + "\\Installed\r\n[SYSTEM_REQUIREMENTS]\r\nAnyWindows=Yes\r\n" +
                         records);
    bench::writeFile(package + "\\English.dat", "[STRINGS]\r\n1=Setup\r\n");
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string setup = program;
    // setup.exe is taken from the folder above this program's. The final FALSE lets the copy
    // overwrite an existing file.
    setup = setup.substr(0, setup.rfind('\\')) + "\\..\\setup.exe";
    CopyFileA(setup.c_str(), (package + "\\setup.exe").c_str(), FALSE);

    std::string commandLine = "\"" + package + "\\setup.exe\" /VERYSILENT";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The clock runs from just before the process is created until it has ended, so setup.exe's
    // start-up and shutdown are counted.
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        package.c_str(), &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = secondsSince(start);
    // code starts at 1 so that a failed GetExitCodeProcess reads as failure. Success needs exit
    // code 0 and the last file, file1999.dat, in place.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const bool installed =
        code == 0 &&
        GetFileAttributesA(
            (package + "\\Installed\\file" + std::to_string(kSmallFiles - 1) + ".dat").c_str()) !=
            INVALID_FILE_ATTRIBUTES;
    bench::removeTree(package);
    return installed ? seconds : -1;
}

bool benchSmall() {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    const std::string work = current;
    const std::string archivePath = work + "\\small_bench.zip";
    const std::string target = work + "\\small_bench";
    // The target is removed first, so every file goes to an absent destination, as the figure's
    // name says.
    bench::removeTree(target);
    bool ok = writeSmallArchive(archivePath);
    double seconds = -1;
    if (ok) {
        SetupContext context;
        UninstallLog log(work, "small_bench.log", 1, true);
        ErrorLog errors(work, log);
        FileInstaller installer(log, errors, nullptr, nullptr, context, nullptr, archivePath);
        // The context, the logs and the installer are built before the clock starts, so only the
        // 2,000 process calls are timed.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSmallFiles; ++i) {
            const std::string name = "file" + std::to_string(i) + ".dat";
            installer.process("x,small/" + name + "," + target + "\\" + name + ",0,0");
        }
        seconds = secondsSince(start);
        // All 2,000 destinations are checked after the timed span, and the first missing one fails
        // the benchmark.
        for (int i = 0; ok && i < kSmallFiles; ++i)
            ok = GetFileAttributesA((target + "\\file" + std::to_string(i) + ".dat").c_str()) !=
                 INVALID_FILE_ATTRIBUTES;
    }
    bench::removeTree(target);
    DeleteFileA(archivePath.c_str());
    if (!ok) {
        std::fprintf(stderr, "small-file benchmark failed\n");
        return false;
    }
    // For example, 2,000 files in 0.5 s prints 4000 files/s.
    const double installerRate = kSmallFiles / seconds;
    std::printf("install.files_per_s.small %.0f files/s\n", installerRate);

    // The silent run happens only after the direct run succeeded. Its rate is divided by the
    // direct rate: 1000 against 4000 prints 0.25.
    const double silentSeconds = silentInstallSeconds(work);
    if (silentSeconds <= 0) {
        std::fprintf(stderr, "silent installation benchmark failed\n");
        return false;
    }
    const double silentRate = kSmallFiles / silentSeconds;
    std::printf("install.silent_files_per_s %.0f files/s\n", silentRate);
    std::printf("install.silent_vs_file_installer %.2f ratio\n", silentRate / installerRate);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // With "small", the large benchmark is skipped and counts as passed. benchSmall runs whatever
    // benchLarge returned, and the exit code is 0 only when both passed.
    const bool onlySmall = argc > 1 && std::string(argv[1]) == "small";
    const bool large = onlySmall || benchLarge();
    const bool small = benchSmall();
    return large && small ? 0 : 1;
}
