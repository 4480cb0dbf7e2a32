/*
 * Builds the files that the package-checker tests work on. It provides a uniquely named scratch
 * folder that removes itself, byte-exact file writing and reading, the fault-free SmallPackage
 * kept as editable line vectors, and an in-memory BMP image. SmallPackage's vectors are joined by
 * joinLines only inside writeTo, so a test edits lines first and writes them afterwards.
 */
#include "PackageFixture.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& name) {
    std::random_device random;
    // The random suffix keeps the folders of different cases and runs apart; create_directories
    // also makes any missing parents.
    path_ = fs::temp_directory_path() / (name + "-" + std::to_string(random()));
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // folder is then left behind.
    fs::remove_all(path_, error);
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // Making parent folders first lets callers write nested names such as files/bin/tool.dll. The
    // temporary stream is flushed and closed at the end of the next statement, before the function
    // returns.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads in binary mode, so '\r' and NUL bytes come back unchanged; a file that cannot be
    // opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every line, the last included, gets one '\n'; a line that already holds '\n' becomes several
// lines in the result.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

namespace {

// Writes a header and then "key=NAME key" for each key, for example "Static1=WELCOME_DIALOG
// Static1", so every value is non-empty and distinct.
void addSection(std::vector<std::string>& lines, const std::string& name,
                const std::vector<std::string>& keys) {
    lines.push_back("[" + name + "]");
    for (const std::string& key : keys)
        lines.push_back(key + "=" + name + " " + key);
}

} // namespace

// The numbers beside setupIni are the 1-based lines the test table refers to.
SmallPackage::SmallPackage() {
    setupIni = {
        "[GENERAL_INFO]",                                           // 1
        "ProductName=Acme",                                         // 2
        "CompanyName=Acme Ltd",                                     // 3
        "[SETUP_INFO]",                                             // 4
        "DefaultInstallationPath=%ProgramFiles%\\Acme",             // 5
        "DefaultShortcutFolderName=Acme",                           // 6
        "SetupType=0",                                              // 7
        "[DIALOGS]",                                                // 8
        "WelcomeDialog=Yes",                                        // 9
        "SetupWindow=Yes",                                          // 10
        "[SETUP_WINDOW]",                                           // 11
        "ColorFrom=FF0000",                                         // 12
        "HeadingFont=Arial,40,700,0,0,0",                           // 13
        "[RUNAPPS]",                                                // 14
        "RunAfterInstall=No",                                       // 15
        "[APPLICATION_FOLDERS]",                                    // 16
        "%AppDir%\\Data",                                           // 17
        "[APPLICATION_FILES]",                                      // 18
        "app,app.exe,%AppDir%\\app.exe,0,0",                        // 19
        "[SHORTCUT_FOLDERS]",                                       // 20
        "%AppSCFolder%",                                            // 21
        "[SHORTCUTS]",                                              // 22
        "s,%AppSCFolder%\\Acme,%AppDir%\\app.exe,,,,,",             // 23
        "[REGISTRY_ENTRIES]",                                       // 24
        "key,HKLM,Software\\Acme",                                  // 25
        "value,HKLM,Software\\Acme,Path,s,%AppDir%",                // 26
        "[FILE_TYPES]",                                             // 27
        ".acm,Acme.Doc,Acme document,\"%AppDir%\\app.exe\" \"%1\"", // 28
        "[INI_FILES]",                                              // 29
        "%AppDir%\\acme.ini,Main,Path,%AppDir%",                    // 30
    };
    addSection(english, "REINSTALL_DIALOG",
               {"Dialog_Title", "Static1", "Yes", "No", "Cancel", "Error1"});
    addSection(english, "FILE_IN_USE_DIALOG",
               {"Dialog_Title", "Static1", "Static2", "Retry", "Cancel", "Abort"});
    addSection(
        english, "WELCOME_DIALOG",
        {"Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Back", "Next", "Cancel"});
    addSection(english, "PROCESS_DIALOG", {"Dialog_Title", "Cancel"});
    addSection(english, "EXIT_SETUP_DIALOG",
               {"Dialog_Title", "Static1", "Static2", "Static3", "Resume", "Exit"});
}

void SmallPackage::writeTo(const fs::path& folder) const {
    writeBytes(folder / "Setup.ini", joinLines(setupIni));
    writeBytes(folder / "English.dat", joinLines(english));
    // The one product file sits under files/ and starts with "MZ".
    writeBytes(folder / "files" / "app.exe", "MZ the program");
}

std::string bitmap(int width, int height) {
    // Each pixel row takes 3 bytes per pixel, rounded up to a multiple of 4: width 100 gives 300
    // and width 101 gives 303, rounded to 304. A 100 x 100 image then takes 54 + 300 * 100 = 30054
    // bytes.
    const int rowSize = (width * 3 + 3) & ~3;
    const int size = 54 + rowSize * height;
    // Writes a 32-bit value as four bytes, least significant first.
    auto little = [](std::uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The 14-byte file header and the 40-byte info header add up to the 54 bytes given as the
    // pixel data's offset.
    std::string bmp = "BM" + little(size) + little(0) + little(54) + little(40) + little(width) +
                      little(height) + std::string("\x01\x00\x18\x00", 4) + little(0) +
                      little(rowSize * height) + little(2835) + little(2835) + little(0) +
                      little(0);
    // Every pixel byte is 0x80, so the whole image is one colour.
    bmp += std::string(static_cast<std::size_t>(rowSize * height), '\x80');
    return bmp;
}
