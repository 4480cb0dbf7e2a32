/*
 * Checks a setup package folder against what setup reads, and gathers what the builder needs to
 * ship it. check() loads Setup.ini through SourceText and IniDocument, then runs passes whose
 * order matters. The variables load first, because every later pass expands %name% through them.
 * The record pass fills the product-file and named-member tables that the unnamed-file pass
 * compares, and the language pass picks setupCodePage_ before Setup.ini's characters are checked
 * against it. Each problem goes through report as a Diagnostic with file, line, severity and
 * message, and the list is finally sorted by file and line, while members_, languages_ and
 * setupDirFiles_ collect the files to ship.
 */
#include "setuppack/PackageChecker.h"

#include "setup/text/ListField.h"
#include "setup/text/PathText.h"
#include "setup/text/RecordFieldCursor.h"
#include "setup/text/TextNumber.h"
#include "setuppack/Catalogue.h"
#include "setuppack/CodePage.h"
#include "setuppack/Languages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using catalogue::ValueKind;

namespace {

const char kSetupIni[] = "Setup.ini";
// Longest path setup can create, without the terminating zero.
const std::size_t kMaxPath = 259;
// The side picture of the pages is shown in a frame of this size.
const int kSidePictureWidth = 120;
const int kSidePictureHeight = 260;

// Lowers only A to Z and leaves every other byte alone, so names in a code page or in UTF-8 are
// compared byte for byte.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Empty text is not a number, and no sign, space or prefix is accepted. For example "0x1F" fails
// in base 16 and "-3" fails in base 10.
bool isDigits(const std::string& text, int base) {
    if (text.empty())
        return false;
    for (char c : text)
        if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(c))
                       : !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The first field is always pushed, so the result has at least one element even for an empty
// record. That is why callers index [0] without a size check.
std::vector<std::string> splitFields(const std::string& record, bool decodeCommas) {
    RecordFieldCursor cursor(decodeCommas);
    std::vector<std::string> fields{cursor.first(record)};
    std::string field;
    while (cursor.next(field))
        fields.push_back(field);
    return fields;
}

std::vector<std::string> names(const std::vector<catalogue::Section>& sections) {
    std::vector<std::string> result;
    for (const auto& section : sections)
        result.push_back(section.name);
    return result;
}

std::string quote(const std::string& text) {
    return "'" + text + "'";
}

// Typical values of the folders setup takes from the system: a path that
// fits with these fits on most machines.
const std::pair<const char*, const char*> kTypicalFolders[] = {
    {"SetupDir", "D:\\Setup"},
    {"WinDir", "C:\\WINDOWS"},
    {"WinSysDir", "C:\\WINDOWS\\system32"},
    {"Desktop", "C:\\Documents and Settings\\User\\Desktop"},
    {"StartUp", "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup"},
    {"StartMenu", "C:\\Documents and Settings\\User\\Start Menu"},
    {"StartMenuPrograms", "C:\\Documents and Settings\\User\\Start Menu\\Programs"},
    {"AppSCFolder", "%StartMenuPrograms%\\%OutputProgramGroup%"},
    {"CommonDesktop", "C:\\Documents and Settings\\All Users\\Desktop"},
    {"CommonStartUp", "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Startup"},
    {"CommonStartMenu", "C:\\Documents and Settings\\All Users\\Start Menu"},
    {"ApplicationData", "C:\\Documents and Settings\\User\\Application Data"},
    {"ControlPanel", ""},
    {"Favorites", "C:\\Documents and Settings\\User\\Favorites"},
    {"MyDocuments", "C:\\Documents and Settings\\User\\My Documents"},
    {"CommonStartMenuPrograms", "C:\\Documents and Settings\\All Users\\Start Menu\\Programs"},
    {"CommonAppSCFolder", "%CommonStartMenuPrograms%\\%OutputProgramGroup%"},
    {"QuickLaunchBar",
     "C:\\Documents and Settings\\User\\Application Data\\Microsoft\\Internet Explorer\\Quick "
     "Launch"},
    {"TempDir", "C:\\DOCUME~1\\User\\LOCALS~1\\Temp\\"},
    {"ProgramFiles", "C:\\Program Files"},
    {"CommonFiles", "C:\\Program Files\\Common Files"},
    {"CreateDesktopIcon", "Yes"},
    {"CreateQuickLaunchIcon", "Yes"},
    {"SourceDir", "D:\\Setup"},
    {"Imitation", ""},
    {"UserName", "User"},
    {"UserCompany", "Company"},
    {"UserSerial", ""},
    {"InUseFilePathname", ""},
};

// Folders a shortcut may go into without a folder record: setup's own.
const char* const kShortcutHomes[] = {"Desktop",           "StartUp",
                                      "StartMenu",         "StartMenuPrograms",
                                      "AppSCFolder",       "CommonDesktop",
                                      "CommonStartUp",     "CommonStartMenu",
                                      "CommonAppSCFolder", "CommonStartMenuPrograms",
                                      "QuickLaunchBar",    "AppDir"};

// Long root names, each paired with the short name the registry check accepts, so the report can
// suggest the right spelling.
const char* const kLongRoots[][2] = {{"HKEY_CLASSES_ROOT", "HKCR"},
                                     {"HKEY_CURRENT_USER", "HKCU"},
                                     {"HKEY_LOCAL_MACHINE", "HKLM"},
                                     {"HKEY_USERS", "HKU"}};

// Reads the BMP file header and the start of the info header. Width and height are little-endian
// signed 32-bit values at bytes 18 and 22.
bool readBitmapSize(const std::string& path, int& width, int& height) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[26] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' ||
        header[1] != 'M')
        return false;
    // Assembles four bytes low first: bytes 78 00 00 00 give 120.
    auto number = [&](int at) {
        return static_cast<std::int32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                                         static_cast<std::uint32_t>(header[at + 3]) << 24);
    };
    width = number(18);
    height = number(22);
    // A negative height marks a top-down bitmap. Only the size matters here.
    if (height < 0)
        height = -height;
    return true;
}

} // namespace

std::string formatDiagnostic(const Diagnostic& diagnostic) {
    std::string text = diagnostic.file;
    if (diagnostic.line > 0)
        text += ":" + std::to_string(diagnostic.line);
    return text + (diagnostic.error ? ": error: " : ": warning: ") + diagnostic.message;
}

PackageChecker::PackageChecker(std::string folder, std::vector<std::string> memberFolders)
    : folder_(std::move(folder)), memberFolders_(std::move(memberFolders)) {}

bool PackageChecker::hasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.error; });
}

void PackageChecker::report(const std::string& file, int line, bool error,
                            const std::string& message) {
    diagnostics_.push_back({file, line, error, message});
}

std::vector<Diagnostic> PackageChecker::check() {
    // The diagnostics and the member, language and %SetupDir% lists start empty on each call.
    diagnostics_.clear();
    members_.clear();
    languages_.clear();
    setupDirFiles_.clear();
    if (!setupText_.load((fs::path(folder_) / kSetupIni).string())) {
        // Without Setup.ini the check ends at once with this single error.
        report(kSetupIni, 0, true, "cannot be read: setup stops without it");
        return diagnostics_;
    }
    checkTextForm(kSetupIni, setupText_);
    // UTF-16 text has already been reported by checkTextForm, and nothing further is parsed from
    // it.
    if (setupText_.encoding() == SourceText::Encoding::Utf16)
        return diagnostics_;
    setup_ = std::make_unique<IniDocument>(setupText_.engineText());
    checkSectionHeaders(kSetupIni, setupText_, names(catalogue::setupSections()), true);
    loadVariables();
    checkSettings();
    checkRecords();
    checkUnnamedProductFiles();
    checkLanguages();
    // This runs after checkLanguages, which sets setupCodePage_ from the default language.
    checkCodePage(kSetupIni, setupText_, setupCodePage_);
    // stable_sort keeps diagnostics at the same file and line in the order the passes reported
    // them.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    return diagnostics_;
}

// mixedLineEnd gives the first line whose line end differs, or 0 for none. That case is only a
// warning, while UTF-16 is an error.
void PackageChecker::checkTextForm(const std::string& file, const SourceText& text) {
    if (text.encoding() == SourceText::Encoding::Utf16)
        report(file, 0, true, "is UTF-16 text, which setup cannot read: save it as UTF-8");
    if (text.mixedLineEnd() != 0)
        report(file, text.mixedLineEnd(), false,
               "line ends differ from the lines before (a lone CR or LF): setup joins such "
               "lines; save the file with one kind of line end");
}

void PackageChecker::checkSectionHeaders(const std::string& file, const SourceText& text,
                                         const std::vector<std::string>& known, bool setupIni) {
    const std::string engineText = text.engineText();
    const auto& lines = text.lines();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = static_cast<int>(i) + 1;
        // Only lines that start with '[' and hold a ']' count as headers. The name is whatever
        // lies between them.
        if (line.empty() || line[0] != '[')
            continue;
        const std::size_t close = line.find(']');
        if (close == std::string::npos)
            continue;
        const std::string name = line.substr(1, close - 1);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            const std::string nearest = catalogue::nearestName(name, known);
            // An unknown name is an error only in Setup.ini and only when a near known name
            // exists, as a likely typo. Otherwise it is a warning.
            report(file, number, !nearest.empty() && setupIni,
                   "unknown section [" + name + "]" +
                       (nearest.empty() ? std::string(": setup never reads it")
                                        : ": did you mean [" + nearest + "]?"));
            continue;
        }
        if (!seen.insert(name).second) {
            report(file, number, true, "second section [" + name + "]: setup reads only the first");
            continue;
        }
        // Setup takes a section from the first place its bracketed name
        // appears in the text, inside a comment or a value included.
        const std::size_t first = engineText.find("[" + name + "]");
        const int firstLine = text.lineOfOffset(first);
        if (firstLine != number)
            report(file, firstLine, true,
                   "[" + name +
                       "] inside a comment or a value: setup takes the section from "
                       "here and never sees the one at line " +
                       std::to_string(number));
    }
}

// Pairs each line IniDocument returns for a section with its 1-based line number in the text, by
// walking the text forward from the header. A section without a header gives an empty list.
std::vector<std::pair<int, std::string>>
PackageChecker::sectionLines(const SourceText& text, const IniDocument& document,
                             const std::string& section) const {
    std::vector<std::pair<int, std::string>> result;
    const std::size_t first = text.engineText().find("[" + section + "]");
    if (first == std::string::npos)
        return result;
    const int count = document.lineCount(section);
    const auto& lines = text.lines();
    // number starts as the header's 1-based line number. Used as a 0-based index, it points at the
    // line after the header.
    int number = text.lineOfOffset(first);
    for (int index = 0; index < count; ++index) {
        std::string line;
        document.getLine(section, index, false, line);
        // The next non-blank line after the previous one.
        while (number < static_cast<int>(lines.size())) {
            const std::string& candidate = lines[number];
            ++number;
            if (candidate == line)
                break;
        }
        result.emplace_back(number, line);
    }
    return result;
}

void PackageChecker::loadVariables() {
    // The typical folder values come first, so paths can be measured even where Setup.ini sets
    // nothing.
    for (const auto& folder : kTypicalFolders)
        variables_.set(folder.first, folder.second);
    for (const auto& section : catalogue::setupSections())
        for (const auto& key : section.keys) {
            if (!key.variable)
                continue;
            const std::string value = setup_->getString(section.name, key.name, std::string());
            // A key left empty in Setup.ini keeps its typical value instead of blanking it. A
            // variable without a typical value is set even when its value is empty.
            if (!value.empty() || !variables_.contains(key.variable))
                variables_.set(key.variable, value);
        }
    std::string appDir = setup_->getString("SETUP_INFO", "DefaultInstallationPath", "");
    // AppDir is the expanded default installation path. DefaultDirectoryName is the name part
    // splitPath finds in it.
    variables_.expand(appDir);
    variables_.set("AppDir", appDir);
    variables_.set("DefaultDirectoryName", splitPath(appDir).name);
    std::string group = setup_->getString("SETUP_INFO", "DefaultShortcutFolderName", "");
    // OutputProgramGroup feeds the typical AppSCFolder and CommonAppSCFolder values, which refer
    // to it.
    variables_.expand(group);
    variables_.set("OutputProgramGroup", group);
}

std::string PackageChecker::expand(const std::string& text) const {
    std::string result = text;
    variables_.expand(result);
    return result;
}

bool PackageChecker::enabled(const char* flagVariable) {
    // A section or page with no flag variable always counts as enabled.
    return flagVariable == nullptr || variables_.getFlag(flagVariable);
}

void PackageChecker::checkSettings() {
    for (const auto& section : catalogue::setupSections()) {
        // Record sections are left to checkRecords. This pass checks only key=value sections.
        if (section.records)
            continue;
        std::set<std::string> keys;
        for (const auto& [line, text] : sectionLines(setupText_, *setup_, section.name)) {
            const std::size_t equals = text.find('=');
            if (text[0] == ';' || equals == std::string::npos)
                continue;
            const std::string key = text.substr(0, equals);
            const std::string value = text.substr(equals + 1);
            const catalogue::Key* known = catalogue::findKey(section, key);
            // An unknown key that ends in a space or tab becomes a spacing error, since "Name =x"
            // makes the key "Name ".
            if (!known && key.find_last_not_of(" \t") != key.size() - 1) {
                report(kSetupIni, line, true,
                       "space before '=': the key is " + quote(key) +
                           ", which setup never asks for");
                continue;
            }
            if (!known) {
                std::vector<std::string> candidates;
                for (const auto& k : section.keys)
                    candidates.push_back(k.name);
                const std::string nearest = catalogue::nearestName(key, candidates);
                // An unknown key is an error when a near name suggests a typo, and a warning
                // otherwise.
                report(kSetupIni, line, !nearest.empty(),
                       "unknown key " + quote(key) + " in [" + section.name + "]" +
                           (nearest.empty() ? std::string(": setup never reads it")
                                            : ": did you mean " + quote(nearest) + "?"));
                continue;
            }
            // A repeated key is a warning, and the repeat is not checked further, since setup uses
            // the first.
            if (!keys.insert(key).second) {
                report(kSetupIni, line, false, "second " + quote(key) + ": setup reads the first");
                continue;
            }
            if (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
                report(kSetupIni, line, false,
                       "space after '=': it is part of the value of " + quote(key));
            checkValue(line, key, static_cast<int>(known->kind), value);
            checkReferences(line, value);
            // Values beginning with %SetupDir% name files in the package folder. checkSetupDirFile
            // checks them and records them for copying.
            if (value.find("%SetupDir%") == 0)
                checkSetupDirFile(line, value);
            if (key == "CustomDialogBitmap_Pathname" && value.find("%SetupDir%") == 0)
                checkSidePicture(line, value);
        }
    }
    // ProductName must be non-empty after expansion, so one made only of empty variables also
    // fails. The installation path is tested as written.
    if (expand(setup_->getString("GENERAL_INFO", "ProductName", "")).empty())
        report(kSetupIni, 0, true,
               "no ProductName in [GENERAL_INFO]: the pages, the uninstall entry and the "
               "reinstall test need it");
    const std::string defaultPath = setup_->getString("SETUP_INFO", "DefaultInstallationPath", "");
    if (defaultPath.empty())
        report(kSetupIni, 0, true, "no DefaultInstallationPath in [SETUP_INFO]");
}

void PackageChecker::checkValue(int line, const std::string& key, int kind,
                                const std::string& value) {
    // Empty values are accepted for every kind.
    if (value.empty())
        return;
    const std::string lower = lowerAscii(value);
    switch (static_cast<ValueKind>(kind)) {
    case ValueKind::VariableFlag:
        // Anything that is neither true by isTrueFlag nor a plain no or n (in any case), nor
        // starts with 0, is reported, since it silently reads as no.
        if (!isTrueFlag(value) && lower != "no" && lower != "n" && value[0] != '0')
            report(kSetupIni, line, true,
                   quote(value) + " reads as no: only a value beginning with Y, y or 1 is yes "
                                  "(write Yes or No)");
        break;
    case ValueKind::DocumentFlag:
        // Yes, true, no and false in any case, or any value starting with 1 or 0, are accepted.
        // "on" is reported.
        if (lower != "yes" && lower != "true" && lower != "no" && lower != "false" &&
            value[0] != '1' && value[0] != '0')
            report(kSetupIni, line, true,
                   quote(value) + " reads as no: here only yes, true or a value beginning with "
                                  "1 is yes (write Yes or No)");
        break;
    case ValueKind::Decimal:
        // For "12px" the report shows what parseUnsigned makes of the expanded value.
        if (!isDigits(value, 10))
            report(kSetupIni, line, true,
                   quote(value) + " is not a whole number: setup reads " +
                       std::to_string(parseUnsigned(expand(value), 10)));
        else if (key == "SetupType" && value != "0" && value != "1")
            report(kSetupIni, line, false, "SetupType is 0 (pages) or 1 (no pages)");
        break;
    case ValueKind::Hexadecimal:
        // A leading '#' gets its own message. Other non-hexadecimal text reports what
        // parseUnsigned reads.
        if (value[0] == '#')
            report(kSetupIni, line, true,
                   quote(value) + " reads as 0 (black): write the colour without '#', as "
                                  "hexadecimal blue, green, red");
        else if (!isDigits(value, 16))
            report(kSetupIni, line, true,
                   quote(value) + " is not a hexadecimal number: setup reads " +
                       std::to_string(parseUnsigned(expand(value), 16)));
        break;
    case ValueKind::Font: {
        const std::vector<std::string> fields = splitFields(value, false);
        // A font needs exactly six fields, with fields two to six numeric. The face name in the
        // first field is not checked.
        bool numbers = fields.size() == 6;
        for (std::size_t i = 1; i < fields.size(); ++i)
            numbers = numbers && isDigits(fields[i], 10);
        if (!numbers)
            report(kSetupIni, line, true,
                   "a font is Face,Height,Weight,Italic,Underline,StrikeOut with numbers; "
                   "setup leaves the fields it cannot read at Arial, 12, 400");
        break;
    }
    case ValueKind::Alignment:
        // Only the exact strings 0, 1 and 2 pass. " 1" and "01" are reported.
        if (value != "0" && value != "1" && value != "2")
            report(kSetupIni, line, true, "alignment is 0 (left), 1 (centre) or 2 (right)");
        break;
    case ValueKind::Text:
        break;
    }
}

void PackageChecker::checkReferences(int line, const std::string& text) {
    // The references setup resolves, found by its own pairing of '%'.
    std::vector<std::string> known;
    for (const auto& section : catalogue::setupSections())
        for (const auto& key : section.keys)
            if (key.variable)
                known.push_back(key.variable);
    for (const char* name : catalogue::builtInVariables())
        known.push_back(name);
    known.push_back("DefaultSetupLanguage");
    std::size_t position = 0;
    while ((position = text.find('%', position)) != std::string::npos) {
        const std::size_t close = text.find('%', position + 1);
        if (close == std::string::npos)
            break;
        const std::string name = text.substr(position + 1, close - position - 1);
        // A defined variable is passed over together with its closing '%'.
        if (variables_.contains(name) || name == "DefaultSetupLanguage") {
            position = close + 1;
            continue;
        }
        // Only identifier-like names, a letter followed by letters, digits or '_', are reported.
        // Other text between two '%' is left alone.
        bool identifier = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
        for (char c : name)
            identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (identifier) {
            // A case-insensitive match against a known name makes the report an error, naming the
            // correct spelling.
            const auto match = std::find_if(known.begin(), known.end(), [&](const std::string& k) {
                return lowerAscii(k) == lowerAscii(name);
            });
            if (match != known.end())
                report(kSetupIni, line, true,
                       "%" + name + "% is not %" + *match +
                           "%: names are case-sensitive, so it stays as written");
            else
                report(kSetupIni, line, false,
                       "%" + name + "% is no variable: it stays as written");
        }
        // For anything not defined, the scan moves on one character, so the closing '%' can open
        // the next pair. In "100% of %AppDir%" the first pair holds " of ", which is ignored, and
        // the scan then pairs "%AppDir%".
        position += 1;
    }
}

void PackageChecker::checkPath(int line, const std::string& what, const std::string& path) {
    // Empty paths are not checked here. Callers that need a value report its absence themselves.
    if (path.empty())
        return;
    // A full path is a drive letter with ':' and '\', like "C:\", or a UNC path starting with two
    // backslashes.
    const bool full =
        (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.compare(0, 2, "\\\\") == 0;
    if (!full) {
        report(kSetupIni, line, true,
               what + " " + quote(path) +
                   " is not a full path: setup would make it relative "
                   "to its own current folder");
        return;
    }
    // Length is measured after expansion with the typical folders. More than 259 characters is an
    // error, and the character test is skipped.
    if (path.size() > kMaxPath) {
        report(kSetupIni, line, true,
               what + " is " + std::to_string(path.size()) +
                   " characters long with typical folders; Windows makes paths of at most " +
                   std::to_string(kMaxPath));
        return;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || std::string("<>\"|?*/").find(static_cast<char>(c)) != std::string::npos ||
            (c == ':' && i != 1)) {
            report(kSetupIni, line, true,
                   what + " " + quote(path) + " holds " + quote(std::string(1, path[i])) +
                       ", which no file name may hold");
            return;
        }
    }
}

void PackageChecker::checkRecords() {
    // Folders first: the shortcuts' check asks which folders records make.
    static const char* const folderSections[] = {"APPLICATION_FOLDERS", "SHARED_FOLDERS",
                                                 "SYSTEM_FOLDERS", "SHORTCUT_FOLDERS"};
    static const char* const fileSections[] = {"APPLICATION_FILES", "SHARED_FILES", "SYSTEM_FILES"};
    // The product files: every file of files/, then those the other
    // folders hold under a name a record uses.
    const fs::path productFolder = fs::path(folder_) / "files";
    std::error_code error;
    // Every regular file under files/ is a member. It is keyed by its lowercased path relative to
    // files/ with '/' separators, so "Bin/App.exe" is stored under "bin/app.exe".
    if (fs::is_directory(productFolder, error))
        for (const auto& entry : fs::recursive_directory_iterator(productFolder, error))
            if (entry.is_regular_file()) {
                const std::string name =
                    entry.path().lexically_relative(productFolder).generic_string();
                productFiles_[lowerAscii(name)] = entry.path().string();
                members_.push_back({name, entry.path().string()});
            }
    std::string appDir = lowerAscii(variables_.get("AppDir", false));
    // AppDir counts as made, so shortcuts into it need no folder record.
    folders_.insert(appDir);

    // The index picks the check for each group. Groups run in this order, so folder and file
    // records have filled folders_ before any shortcut is checked.
    for (const auto& [sectionIndex, sections] :
         {std::make_pair(
              0, std::vector<const char*>(std::begin(folderSections), std::end(folderSections))),
          std::make_pair(
              1, std::vector<const char*>(std::begin(fileSections), std::end(fileSections))),
          std::make_pair(2, std::vector<const char*>{"SHORTCUTS"}),
          std::make_pair(3, std::vector<const char*>{"REGISTRY_ENTRIES"}),
          std::make_pair(4, std::vector<const char*>{"FILE_TYPES"}),
          std::make_pair(5, std::vector<const char*>{"INI_FILES"})})
        for (const char* section : sections)
            for (const auto& [line, raw] : sectionLines(setupText_, *setup_, section)) {
                // Setup has no comments in record sections, so a ';' line is reported as an error
                // and not checked as a record.
                if (raw[0] == ';') {
                    report(kSetupIni, line, true,
                           "record sections have no comments: setup reads this line as a "
                           "record");
                    continue;
                }
                // References are checked on the raw record, before unescaping and expansion.
                checkReferences(line, raw);
                // A comma in a variable's value splits the record.
                std::size_t position = 0;
                while ((position = raw.find('%', position)) != std::string::npos) {
                    const std::size_t close = raw.find('%', position + 1);
                    if (close == std::string::npos)
                        break;
                    const std::string name = raw.substr(position + 1, close - position - 1);
                    std::string value;
                    // A defined variable whose expanded value holds a comma is an error, and its
                    // pair is passed over. Other '%' advance by one, as in checkReferences.
                    if (variables_.find(name, value) &&
                        expand(value).find(',') != std::string::npos) {
                        report(kSetupIni, line, true,
                               "%" + name + "% holds a comma (" + quote(expand(value)) +
                                   "), which splits this record into other fields");
                        position = close + 1;
                    } else {
                        position += 1;
                    }
                }
                std::string record = raw;
                // Each record check gets the unescaped and expanded text.
                IniDocument::unescape(record);
                record = expand(record);
                switch (sectionIndex) {
                case 0:
                    checkFolderRecord(line, record);
                    break;
                case 1:
                    checkFileRecord(line, record);
                    break;
                case 2:
                    checkShortcut(line, record);
                    break;
                case 3:
                    checkRegistryRecord(line, record);
                    break;
                case 4:
                    checkFileType(line, record);
                    break;
                default:
                    checkIniRecord(line, record);
                    break;
                }
            }
}

void PackageChecker::checkFolderRecord(int line, const std::string& record) {
    // Only the first field, with comma escapes decoded, is the folder path.
    std::string path = splitFields(record, true)[0];
    checkPath(line, "folder", path);
    // Trailing backslashes are trimmed and the path is lowercased, so "C:\App\" and "c:\app"
    // become one entry of folders_.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    folders_.insert(lowerAscii(path));
}

void PackageChecker::checkFileRecord(int line, const std::string& record) {
    // The split leaves comma escapes encoded, so the field count follows the real commas. Member
    // and destination are decoded afterwards.
    const std::vector<std::string> fields = splitFields(record, false);
    if (fields.size() < 3) {
        report(kSetupIni, line, true,
               "a file record is name,member,destination[,flags,mode,attributes]: setup "
               "passes over this one");
        return;
    }
    std::string member = fields[1], destination = fields[2];
    decodeCommaEscapes(member);
    decodeCommaEscapes(destination);
    checkPath(line, "destination", destination);
    // The destination's folder counts as made when shortcuts are checked.
    folders_.insert(lowerAscii(splitPath(destination).directory));
    // Fields 4 to 6 must be empty or digits. For "x" the report shows what parseDecimal reads.
    for (std::size_t i = 3; i < fields.size() && i < 6; ++i)
        if (!fields[i].empty() && !isDigits(fields[i], 10))
            report(kSetupIni, line, true,
                   "field " + std::to_string(i + 1) + " " + quote(fields[i]) +
                       " is not a number: setup reads " + std::to_string(parseDecimal(fields[i])));
    if (fields.size() > 4 && isDigits(fields[4], 10) && parseDecimal(fields[4]) > 6)
        report(kSetupIni, line, false,
               "overwrite mode " + fields[4] +
                   " never replaces an existing file (modes are 0 to 6)");
    if (member.empty()) {
        report(kSetupIni, line, true, "no member name: setup installs nothing for this record");
        return;
    }
    if (member.find('\\') != std::string::npos) {
        report(kSetupIni, line, true,
               "member " + quote(member) + " uses '\\': names in setup.zip use '/'");
        return;
    }
    // Member names compare lowercased. A member is registered as named even if no file is found,
    // so checkUnnamedProductFiles never reports it.
    const std::string key = lowerAscii(member);
    namedMembers_.insert(key);
    // A member already known, from files/ or an earlier record, needs no search.
    if (productFiles_.count(key))
        return;
    // Otherwise the package folder is tried first, then the extra member folders in their given
    // order. The first regular file found becomes the member.
    std::vector<std::string> folders{folder_};
    folders.insert(folders.end(), memberFolders_.begin(), memberFolders_.end());
    for (const std::string& folder : folders) {
        const fs::path candidate = fs::path(folder) / member;
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            productFiles_[key] = candidate.string();
            members_.push_back({member, candidate.string()});
            return;
        }
    }
    // A missing member is reported once, at its first record.
    if (!missingMembers_.insert(key).second)
        return;
    report(kSetupIni, line, true,
           "member " + quote(member) + " is not among the product files (files/" + member +
               "): setup would pass over this record silently");
}

void PackageChecker::checkShortcut(int line, const std::string& record) {
    const std::vector<std::string> fields = splitFields(record, false);
    const std::string type = fields[0];
    const std::string link = fields.size() > 1 ? expand(fields[1]) : std::string();
    // Only a lower-case s, i or w as first letter is accepted, so "S" is rejected.
    if (type.empty() || (type[0] != 's' && type[0] != 'i' && type[0] != 'w')) {
        report(kSetupIni, line, true,
               "shortcut type " + quote(type) +
                   ": the first letter must be s (link), i or w "
                   "(internet shortcut), in lower case");
        return;
    }
    if (link.empty()) {
        report(kSetupIni, line, true, "the shortcut has no link path");
        return;
    }
    if (lowerAscii(link).size() > 4 && (lowerAscii(link).compare(link.size() - 4, 4, ".lnk") == 0 ||
                                        lowerAscii(link).compare(link.size() - 4, 4, ".url") == 0))
        report(kSetupIni, line, false,
               "the link path ends in its extension: setup adds .lnk or .url itself");
    // The length test includes the ".lnk" that setup appends.
    checkPath(line, "shortcut", link + ".lnk");
    if (type[0] == 's') {
        // A link shortcut needs a target in field 3, and fields 6 and 7 must be empty or digits.
        // Internet shortcuts need an address in field 3 instead.
        if (fields.size() < 3 || fields[2].empty())
            report(kSetupIni, line, true, "the shortcut has no target");
        for (std::size_t i : {5u, 6u})
            if (i < fields.size() && !fields[i].empty() && !isDigits(fields[i], 10))
                report(kSetupIni, line, true,
                       "field " + std::to_string(i + 1) + " " + quote(fields[i]) +
                           " is not a number: setup reads " +
                           std::to_string(parseDecimal(fields[i])));
    } else if (fields.size() < 3 || fields[2].empty()) {
        report(kSetupIni, line, true, "the internet shortcut has no address");
    }
    // The link's folder must be one that a record makes, or the expanded value of a shortcut home
    // variable, compared lowercased. Otherwise a warning is given.
    const std::string directory = lowerAscii(splitPath(link).directory);
    if (folders_.count(directory))
        return;
    for (const char* home : kShortcutHomes)
        if (lowerAscii(expand(variables_.get(home, false))) == directory)
            return;
    report(kSetupIni, line, false,
           "the shortcut goes into " + quote(splitPath(link).directory) +
               ", which no folder record makes: name it in [SHORTCUT_FOLDERS]");
}

void PackageChecker::checkRegistryRecord(int line, const std::string& record) {
    const std::vector<std::string> fields = splitFields(record, true);
    const std::string type = fields[0];
    const std::string root = fields.size() > 1 ? fields[1] : std::string();
    const std::string subkey = fields.size() > 2 ? fields[2] : std::string();
    // Roots are matched exactly, so "hklm" fails too. A long name gets its short name as the hint.
    if (root != "HKCR" && root != "HKCU" && root != "HKLM" && root != "HKU") {
        std::string hint = ": write HKCR, HKCU, HKLM or HKU";
        for (const auto& pair : kLongRoots)
            if (root == pair[0])
                hint = ": write " + std::string(pair[1]);
        report(kSetupIni, line, true, "registry root " + quote(root) + " is not accepted" + hint);
        return;
    }
    if (subkey.empty()) {
        report(kSetupIni, line, true, "the registry record names no key");
        return;
    }
    if (type == "key") {
        // Key records are remembered by root and lowercased subkey. emplace keeps the first line
        // when a key repeats.
        registryKeys_.emplace(root + "," + lowerAscii(subkey), line);
        return;
    }
    if (type != "value") {
        report(kSetupIni, line, true,
               "record type " + quote(type) + ": write key or value (in lower case)");
        return;
    }
    if (fields.size() < 6) {
        report(kSetupIni, line, true,
               "a value record is value,root,key,name,type,data: without type or data setup "
               "writes an empty value");
        return;
    }
    const std::string& valueType = fields[4];
    const std::string& data = fields[5];
    // The type letter is taken case-insensitively, so "String" counts as s.
    const char letter =
        valueType.empty()
            ? '\0'
            : static_cast<char>(std::tolower(static_cast<unsigned char>(valueType[0])));
    if (letter != 's' && letter != 'd' && letter != 'b') {
        report(kSetupIni, line, true,
               "value type " + quote(valueType) + ": write s (text), d (number) or b (bytes)");
        return;
    }
    // An optional "0x" is stripped before the digit test: "0x1F" passes, while "12g" is reported
    // with what parseUnsigned stores.
    if (letter == 'd' && !data.empty()) {
        std::string digits = data.compare(0, 2, "0x") == 0 ? data.substr(2) : data;
        if (!isDigits(digits, 16))
            report(kSetupIni, line, true,
                   quote(data) + " is not a hexadecimal number: setup stores " +
                       std::to_string(parseUnsigned(data, 16)));
    }
    // Only keys from records already checked, those above this line, are found here.
    const auto key = registryKeys_.find(root + "," + lowerAscii(subkey));
    if (key == registryKeys_.end()) {
        // A key record further down does not help: values never create keys.
        bool later = false;
        // The whole section is rescanned, and an error is given only when a matching key record
        // comes later. A value whose key no record names is not reported.
        for (const auto& [laterLine, laterRecord] :
             sectionLines(setupText_, *setup_, "REGISTRY_ENTRIES")) {
            const auto laterFields = splitFields(expand(laterRecord), true);
            if (laterLine > line && laterFields[0] == "key" && laterFields.size() > 2 &&
                laterFields[1] == root && lowerAscii(laterFields[2]) == lowerAscii(subkey))
                later = true;
        }
        if (later)
            report(kSetupIni, line, true,
                   "the value comes before the key record of " + quote(root + "\\" + subkey) +
                       ": setup cannot write it, since a value never creates its key");
    }
}

void PackageChecker::checkFileType(int line, const std::string& record) {
    const std::vector<std::string> fields = splitFields(record, true);
    // Extension and type name must be non-empty. The description and open command only need to
    // exist as fields.
    if (fields.size() < 4 || fields[0].empty() || fields[1].empty()) {
        report(kSetupIni, line, true,
               "a file type is extension,type name,description,open command[,icon,index]");
        return;
    }
    // The missing dot is a warning, since setup uses the extension exactly as written.
    if (fields[0][0] != '.')
        report(kSetupIni, line, false,
               "extension " + quote(fields[0]) + " has no leading '.': setup adds none");
}

void PackageChecker::checkIniRecord(int line, const std::string& record) {
    // INI records are split without decoding comma escapes, which is why &comma; stays literal.
    const std::vector<std::string> fields = splitFields(record, false);
    if (fields.size() < 4 || fields[0].empty()) {
        report(kSetupIni, line, true, "an INI record is file,section,key,value");
        return;
    }
    if (fields.size() > 4)
        report(kSetupIni, line, true,
               "more than four fields: the value ends at the first comma, and &comma; is not "
               "decoded in INI records");
    else if (record.find("&comma;") != std::string::npos)
        report(kSetupIni, line, false, "&comma; is written as it is in INI records");
    // Only the file field is checked as a path. Section, key and value are free text.
    checkPath(line, "INI file", fields[0]);
}

void PackageChecker::checkUnnamedProductFiles() {
    // Entries added by checkFileRecord are registered as named first, so only files from files/
    // can be reported here, shown by their path under files/.
    for (const auto& [key, path] : productFiles_)
        if (!namedMembers_.count(key))
            report(
                "files/" +
                    fs::path(path).lexically_relative(fs::path(folder_) / "files").generic_string(),
                0, false, "no file record installs this product file");
}

void PackageChecker::checkSetupDirFile(int line, const std::string& value) {
    // The prefix and any leading backslashes are removed, so "%SetupDir%\side.bmp" becomes
    // "side.bmp" relative to the package folder.
    std::string name = value.substr(std::string("%SetupDir%").size());
    while (!name.empty() && name[0] == '\\')
        name.erase(0, 1);
    std::error_code error;
    if (!fs::is_regular_file(fs::path(folder_) / name, error)) {
        report(kSetupIni, line, true, quote(name) + " is not in the package folder");
        return;
    }
    // Each name is kept once, in first-seen order, for copying.
    if (std::find(setupDirFiles_.begin(), setupDirFiles_.end(), name) == setupDirFiles_.end())
        setupDirFiles_.push_back(name);
}

void PackageChecker::checkSidePicture(int line, const std::string& value) {
    std::string name = value.substr(std::string("%SetupDir%").size());
    while (!name.empty() && name[0] == '\\')
        name.erase(0, 1);
    int width = 0, height = 0;
    // A missing or non-BMP file is passed over here. checkSetupDirFile already reports a missing
    // one, since the same value starts with %SetupDir%.
    if (!readBitmapSize((fs::path(folder_) / name).string(), width, height))
        return;
    // Any other size, such as 164 x 314, is only a warning.
    if (width != kSidePictureWidth || height != kSidePictureHeight)
        report(kSetupIni, line, false,
               "the side picture is " + std::to_string(width) + " x " + std::to_string(height) +
                   "; the pages show 120 x 260 of it");
}

void PackageChecker::checkLanguages() {
    int listLine = 0;
    std::string list;
    // The entry is found by an exact, case-sensitive prefix on the raw lines, which keeps its line
    // number for the reports below.
    for (const auto& [line, text] : sectionLines(setupText_, *setup_, "SETUP_INFO"))
        if (text.compare(0, 15, "SetupLanguages=") == 0) {
            listLine = line;
            list = expand(text.substr(15));
        }
    std::string defaultLanguage = expand(variables_.get("DefaultSetupLanguage", false));
    if (defaultLanguage.empty())
        defaultLanguage = "English";
    // The default language, English when unset, decides setupCodePage_, the code page Setup.ini's
    // characters are checked against.
    setupCodePage_ = languageInfo(defaultLanguage).codePage;
    std::vector<std::string> names;
    // The list counts only when DlgLanguageDialog is on. Otherwise only the default language is
    // checked.
    if (variables_.getFlag("DlgLanguageDialog") && !list.empty()) {
        std::string name;
        for (int i = 0; listField(list, i, ',', name); ++i)
            names.push_back(name);
    }
    // The default language is put first when it is missing: "German,French" with default English
    // checks English, German, French.
    if (std::find(names.begin(), names.end(), defaultLanguage) == names.end())
        names.insert(names.begin(), defaultLanguage);
    for (const std::string& name : names) {
        // A name with a surrounding space is reported, and its file is not looked for.
        if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
            report(kSetupIni, listLine, true,
                   "language " + quote(name) + " has a space: setup looks for " +
                       quote(name + ".dat") + " (write the list without spaces)");
            continue;
        }
        const LanguageInfo info = languageInfo(name);
        // When languageInfo names another form, a warning suggests renaming the file. The language
        // is still checked under its given name.
        if (!info.shownAs.empty())
            report(kSetupIni, listLine, false,
                   "the language page lists " + quote(name) + "; its speakers look for " +
                       quote(info.shownAs) + " (rename the file to " + info.shownAs + ".dat)");
        checkLanguage(name, listLine);
    }
}

void PackageChecker::checkCodePage(const std::string& file, const SourceText& text,
                                   unsigned codePage) {
    // Only UTF-8 text can hold characters outside a code page. Each line is converted separately
    // so the report names its line and column.
    if (text.encoding() != SourceText::Encoding::Utf8 &&
        text.encoding() != SourceText::Encoding::Utf8WithMark)
        return;
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        std::string converted;
        std::size_t bad = 0;
        if (!utf8ToCodePage(text.lines()[i], codePage, converted, bad))
            report(file, static_cast<int>(i) + 1, true,
                   "a character at column " + std::to_string(bad + 1) +
                       " has no place in code page " + std::to_string(codePage) +
                       ", which setup reads this file in");
    }
}

void PackageChecker::checkLanguage(const std::string& name, int listLine) {
    const std::string file = name + ".dat";
    SourceText text;
    // A missing language file is reported against Setup.ini's language list line.
    if (!text.load((fs::path(folder_) / file).string())) {
        report(kSetupIni, listLine, true, quote(file) + " is not in the package folder");
        return;
    }
    // Only languages whose file loads join languages_.
    languages_.push_back(name);
    checkTextForm(file, text);
    if (text.encoding() == SourceText::Encoding::Utf16)
        return;
    checkCodePage(file, text, languageInfo(name).codePage);
    std::vector<std::string> known;
    for (const auto& section : catalogue::languageSections())
        known.push_back(section.name);
    // setupIni is false, so unknown headers in language files are warnings at most.
    checkSectionHeaders(file, text, known, false);
    const IniDocument document(text.engineText());
    for (const auto& section : catalogue::languageSections()) {
        // Sections without keys have nothing to look up.
        if (section.keys.empty())
            continue;
        const auto lines = sectionLines(text, document, section.name);
        const bool used = enabled(section.pageFlag);
        if (!used && !lines.empty()) {
            // lines.front().first - 1 is the line before the first entry, which is the header when
            // the entry follows it directly.
            report(file, lines.front().first - 1, false,
                   "[" + std::string(section.name) +
                       "] belongs to a page that [DIALOGS] "
                       "leaves off");
            continue;
        }
        std::set<std::string> present;
        for (const auto& [line, entry] : lines) {
            const std::size_t equals = entry.find('=');
            // Comments and lines without '=' are skipped, as in Setup.ini.
            if (entry[0] == ';' || equals == std::string::npos)
                continue;
            const std::string key = entry.substr(0, equals);
            if (std::find(section.keys.begin(), section.keys.end(), key) != section.keys.end()) {
                present.insert(key);
                continue;
            }
            // An unknown key ending in a space or tab is an error, because "Title =x" makes the
            // key "Title ".
            if (key.find_last_not_of(" \t") != key.size() - 1) {
                report(file, line, true,
                       "space before '=': the key is " + quote(key) +
                           ", which setup never asks for");
                continue;
            }
            std::vector<std::string> candidates(section.keys.begin(), section.keys.end());
            const std::string nearest = catalogue::nearestName(key, candidates);
            // Other unknown keys are only warnings, with a suggestion when a near name exists.
            report(
                file, line, false,
                "no page uses " + quote(key) + " of [" + section.name + "]" +
                    (nearest.empty() ? std::string() : ": did you mean " + quote(nearest) + "?"));
        }
        // An unused page's section that has no lines arrives here, and its keys are not asked for.
        if (!used)
            continue;
        std::string missing;
        for (const char* key : section.keys)
            if (!present.count(key))
                missing += (missing.empty() ? "" : ", ") + std::string(key);
        if (!missing.empty())
            report(file, lines.empty() ? 0 : lines.front().first - 1, false,
                   "[" + std::string(section.name) + "] lacks " + missing +
                       ", which the page shows (empty, or the previous language's text)");
    }
}
