/*
 * Tests the setup package checker on a small generated package and on a copy of the sample
 * package. The table-driven test starts from the fault-free SmallPackage, applies each case's
 * edits and writes the result to a fresh scratch folder. It then runs PackageChecker::check and
 * looks for one diagnostic that matches the expected file, line, severity and message words. The
 * sample test plants ten mistakes by rewriting lines that begin with a given prefix, recording
 * each line number as it goes, so the expected lines follow the sample's own layout. The helpers
 * in the anonymous namespaces only build inputs or feed failure messages.
 */
#include "PackageFixture.h"

#include "setuppack/PackageChecker.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Renders every diagnostic on its own line, so a failed expectation prints the checker's whole
// output and not only the missing finding.
std::string describe(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& diagnostic : diagnostics)
        text += formatDiagnostic(diagnostic) + "\n";
    return text;
}

// True when one diagnostic matches file, line and severity exactly and contains `words` anywhere
// in its message; an empty `words` matches any message, since find of an empty string returns 0.
bool reports(const std::vector<Diagnostic>& diagnostics, const std::string& file, int line,
             bool error, const std::string& words) {
    for (const Diagnostic& diagnostic : diagnostics)
        if (diagnostic.file == file && diagnostic.line == line && diagnostic.error == error &&
            diagnostic.message.find(words) != std::string::npos)
            return true;
    return false;
}

// One change made to the SmallPackage before or after it is written.
struct Edit {
    const char* file; // "Setup.ini" or "English.dat": a line (from 1) replaced;
                      // any other name: a whole file written
    int line;
    // May hold '\n': a replaced Setup.ini or English.dat line then becomes several lines once
    // joined, and every later line moves down by one per newline.
    std::string text;
};

// One table row: the edits that plant a fault and the single diagnostic expected from them.
struct CheckCase {
    const char* name;
    std::vector<Edit> edits;
    const char* file; // where the finding is expected
    int line;
    // True for an error; also the value hasErrors must give for the whole run, so a warning case
    // fails if any error shows up as well.
    bool error;
    // Matched as a substring of the message, not the whole of it.
    const char* words;
};

// Defined before kCases because namespace-scope objects in one file are initialized in order, and
// the "path too long" row copies it into its Edit text; with the 9-character "%AppDir%\" prefix
// the value is 259 characters.
const std::string kLong(250, 'x');

const CheckCase kCases[] = {
    // Sections and keys.
    {"misspelt section",
     {{"Setup.ini", 1, "[GENRAL_INFO]"}},
     "Setup.ini",
     1,
     true,
     "did you mean [GENERAL_INFO]"},
    {"section twice",
     {{"Setup.ini", 30, "%AppDir%\\acme.ini,Main,Path,x\n[DIALOGS]"}},
     "Setup.ini",
     31,
     true,
     "setup reads only the first"},
    {"section header in a comment",
     {{"Setup.ini", 3, "; see [APPLICATION_FILES]"}},
     "Setup.ini",
     3,
     true,
     "never sees the one at line 18"},
    {"section header in a value",
     {{"Setup.ini", 3, "CompanyName=[SHORTCUTS] Ltd"}},
     "Setup.ini",
     3,
     true,
     "inside a comment or a value"},
    {"misspelt key",
     {{"Setup.ini", 2, "ProductNme=Acme"}},
     "Setup.ini",
     2,
     true,
     "did you mean 'ProductName'"},
    {"space around '='",
     {{"Setup.ini", 2, "ProductName = Acme"}},
     "Setup.ini",
     2,
     true,
     "space before '='"},
    {"empty product name",
     {{"Setup.ini", 2, "ProductName="}},
     "Setup.ini",
     0,
     true,
     "no ProductName"},
    // Values setup reads differently from what was meant.
    {"page switch True",
     {{"Setup.ini", 9, "WelcomeDialog=True"}},
     "Setup.ini",
     9,
     true,
     "reads as no"},
    {"program switch Y",
     {{"Setup.ini", 15, "RunAfterInstall=Y"}},
     "Setup.ini",
     15,
     true,
     "reads as no"},
    {"colour with #",
     {{"Setup.ini", 12, "ColorFrom=#FF0000"}},
     "Setup.ini",
     12,
     true,
     "reads as 0"},
    {"number with trailing text",
     {{"Setup.ini", 7, "SetupType=1x"}},
     "Setup.ini",
     7,
     true,
     "setup reads 1"},
    {"font without its numbers",
     {{"Setup.ini", 13, "HeadingFont=Arial,40"}},
     "Setup.ini",
     13,
     true,
     "a font is"},
    {"variable in the wrong case",
     {{"Setup.ini", 19, "app,app.exe,%AppDIR%\\app.exe,0,0"}},
     "Setup.ini",
     19,
     true,
     "is not %AppDir%"},
    {"comma in a value",
     {{"Setup.ini", 3, "CompanyName=Acme, Ltd"},
      {"Setup.ini", 30, "%AppDir%\\acme.ini,Main,By,%CompanyName%"}},
     "Setup.ini",
     30,
     true,
     "holds a comma"},
    // Paths.
    {"path too long",
     {{"Setup.ini", 17, "%AppDir%\\" + kLong}},
     "Setup.ini",
     17,
     true,
     "characters long"},
    {"forbidden character",
     {{"Setup.ini", 17, "%AppDir%\\Data?"}},
     "Setup.ini",
     17,
     true,
     "no file name may hold"},
    {"comment in a record section",
     {{"Setup.ini", 17, "; the data"}},
     "Setup.ini",
     17,
     true,
     "have no comments"},
    // File records and the product files.
    {"member missing",
     {{"Setup.ini", 19, "app,tool.exe,%AppDir%\\app.exe,0,0"}},
     "Setup.ini",
     19,
     true,
     "not among the product files"},
    {"member with backslash",
     {{"Setup.ini", 19, "app,bin\\app.exe,%AppDir%\\app.exe,0,0"}},
     "Setup.ini",
     19,
     true,
     "use '/'"},
    {"member in a folder",
     {{"files/bin/tool.dll", 0, "x"}, {"Setup.ini", 19, "app,bin/tool.dll,%AppDir%\\tool.dll,0,0"}},
     "files/app.exe",
     0,
     false,
     "no file record installs"},
    {"file record too short",
     {{"Setup.ini", 19, "app,app.exe"}},
     "Setup.ini",
     19,
     true,
     "a file record is"},
    {"flags not a number",
     {{"Setup.ini", 19, "app,app.exe,%AppDir%\\app.exe,0x10,0"}},
     "Setup.ini",
     19,
     true,
     "setup reads 0"},
    {"mode that never replaces",
     {{"Setup.ini", 19, "app,app.exe,%AppDir%\\app.exe,0,9"}},
     "Setup.ini",
     19,
     false,
     "never replaces"},
    // Shortcuts.
    {"shortcut type in capitals",
     {{"Setup.ini", 23, "S,%AppSCFolder%\\Acme,%AppDir%\\app.exe"}},
     "Setup.ini",
     23,
     true,
     "shortcut type 'S'"},
    {"shortcut with extension",
     {{"Setup.ini", 23, "s,%AppSCFolder%\\Acme.lnk,%AppDir%\\app.exe"}},
     "Setup.ini",
     23,
     false,
     "setup adds .lnk"},
    {"shortcut into an unmade folder",
     {{"Setup.ini", 23, "s,C:\\Tools\\Acme,%AppDir%\\app.exe"}},
     "Setup.ini",
     23,
     false,
     "no folder record makes"},
    // Registry records.
    {"long root name",
     {{"Setup.ini", 25, "key,HKEY_LOCAL_MACHINE,Software\\Acme"}},
     "Setup.ini",
     25,
     true,
     "write HKLM"},
    {"record type in capitals",
     {{"Setup.ini", 25, "Key,HKLM,Software\\Acme"}},
     "Setup.ini",
     25,
     true,
     "record type 'Key'"},
    {"value without type and data",
     {{"Setup.ini", 26, "value,HKLM,Software\\Acme,Path"}},
     "Setup.ini",
     26,
     true,
     "empty value"},
    {"unknown value type",
     {{"Setup.ini", 26, "value,HKLM,Software\\Acme,Path,x,1"}},
     "Setup.ini",
     26,
     true,
     "value type 'x'"},
    {"value before its key",
     {{"Setup.ini", 25, "value,HKLM,Software\\Acme,Path,s,%AppDir%"},
      {"Setup.ini", 26, "key,HKLM,Software\\Acme"}},
     "Setup.ini",
     25,
     true,
     "before the key record"},
    // File types and INI records.
    {"file type too short",
     {{"Setup.ini", 28, ".acm,Acme.Doc"}},
     "Setup.ini",
     28,
     true,
     "a file type is"},
    {"INI value with a comma",
     {{"Setup.ini", 30, "%AppDir%\\acme.ini,Main,Path,a,b"}},
     "Setup.ini",
     30,
     true,
     "more than four fields"},
    // Text form.
    {"mixed line ends",
     {{"Setup.ini", 1, "[GENERAL_INFO]\r"}},
     "Setup.ini",
     2,
     false,
     "line ends differ"},
    {"UTF-16 language file",
     {{"English.dat", 0, std::string("\xFF\xFE[\0W\0", 6)}},
     "English.dat",
     0,
     true,
     "UTF-16"},
    {"character outside the code page",
     {{"English.dat", 17, "Static1=Snow \xE2\x98\x83"}},
     "English.dat",
     17,
     true,
     "no place in code page 1252"},
    {"character outside the code page of Setup.ini",
     {{"Setup.ini", 3, "CompanyName=Acme \xE2\x98\x83"}},
     "Setup.ini",
     3,
     true,
     "no place in code page 1252"},
    // Language files.
    {"language text missing",
     {{"English.dat", 20, "; no Static4"}},
     "English.dat",
     15,
     false,
     "lacks Static4"},
    {"language text no page uses",
     {{"English.dat", 20, "Static4=x\nStatic9=y"}},
     "English.dat",
     21,
     false,
     "no page uses 'Static9'"},
    {"language section of a page left off",
     {{"English.dat", 23, "Cancel=x\n[LICENSE_DIALOG]\nStatic1=x"}},
     "English.dat",
     24,
     false,
     "leaves off"},
    {"language file missing",
     {{"Setup.ini", 7, "SetupType=0\nDefaultSetupLanguage=Klingon"}},
     "Setup.ini",
     0,
     false,
     ""},
    {"space in the language list",
     {{"Setup.ini", 7, "SetupType=0\nSetupLanguages=English, Deutsch"},
      {"Setup.ini", 9, "WelcomeDialog=Yes\nLanguageDialog=Yes"}},
     "Setup.ini",
     8,
     true,
     "has a space"},
    {"language under its English name",
     {{"Setup.ini", 7, "SetupType=0\nSetupLanguages=English,German"},
      {"Setup.ini", 9, "WelcomeDialog=Yes\nLanguageDialog=Yes"},
      {"German.dat", 0, "[WELCOME_DIALOG]\n"}},
     "Setup.ini",
     8,
     false,
     "look for 'Deutsch'"},
    // Pictures.
    {"side picture of another size",
     {{"Setup.ini", 10,
       "SetupWindow=Yes\nCustomDialogImage=Yes\nCustomDialogBitmap_Pathname=%SetupDir%\\side.bmp"},
      {"side.bmp", 0, bitmap(100, 100)}},
     "Setup.ini",
     12,
     false,
     "120 x 260"},
    {"picture missing",
     {{"Setup.ini", 10,
       "SetupWindow=Yes\nCustomDialogImage=Yes\nCustomDialogBitmap_Pathname=%SetupDir%\\side.bmp"}},
     "Setup.ini",
     12,
     true,
     "not in the package folder"},
};

// Empty fixture; each instance only reads its CheckCase through GetParam.
class CheckCases : public ::testing::TestWithParam<CheckCase> {};

} // namespace

// The unedited package must give no diagnostic at all, and its files folder must yield exactly one
// member, named "app.exe" without the folder prefix.
TEST(PackageCheck, TheSmallPackageIsClean) {
    ScratchFolder folder("setuppack-clean");
    SmallPackage().writeTo(folder.path());
    // The second argument is empty here; the sample test passes its programs folder in it.
    PackageChecker checker(folder.path().string(), {});
    const auto diagnostics = checker.check();
    EXPECT_TRUE(diagnostics.empty()) << describe(diagnostics);
    ASSERT_EQ(checker.members().size(), 1u);
    EXPECT_EQ(checker.members()[0].name, "app.exe");
}

TEST_P(CheckCases, ReportsTheFaultAtItsLine) {
    const CheckCase& c = GetParam();
    SmallPackage package;
    // Line edits replace one vector element by its original 1-based index, since no element is
    // added or removed. at() throws on a number out of range, which fails the case instead of
    // writing past the end. Whole-file edits wait until after writeTo.
    for (const Edit& edit : c.edits) {
        const std::string file = edit.file;
        if (file == "Setup.ini")
            package.setupIni.at(edit.line - 1) = edit.text;
        else if (file == "English.dat" && edit.line > 0)
            package.english.at(edit.line - 1) = edit.text;
    }
    // Each case gets its own randomly named folder, removed when `folder` goes out of scope.
    ScratchFolder folder("setuppack-case");
    package.writeTo(folder.path());
    for (const Edit& edit : c.edits)
        if (std::string(edit.file) != "Setup.ini" &&
            !(std::string(edit.file) == "English.dat" && edit.line > 0))
            writeBytes(folder.path() / edit.file, edit.text);
    PackageChecker checker(folder.path().string(), {});
    const auto diagnostics = checker.check();
    if (std::string(c.name) == "language file missing") {
        EXPECT_TRUE(reports(diagnostics, "Setup.ini", 0, true, "'Klingon.dat' is not in"))
            << describe(diagnostics);
        return;
    }
    EXPECT_TRUE(reports(diagnostics, c.file, c.line, c.error, c.words)) << describe(diagnostics);
    // The severity of the whole run must match the case: a warning case also fails if any error
    // appears, and an error case proves that hasErrors sees it.
    EXPECT_EQ(PackageChecker::hasErrors(diagnostics), c.error) << describe(diagnostics);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "space around '='" becomes "space_around____".
INSTANTIATE_TEST_SUITE_P(Table, CheckCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

namespace {

// The sample package as its author keeps it, with the programs the build
// makes standing in as small files.
void copySample(const fs::path& target, fs::path& programs) {
    // Copies the folder named by SETUPPACK_EXAMPLES recursively, byte for byte, so the sample's
    // own line ends are kept.
    fs::copy(SETUPPACK_EXAMPLES, target, fs::copy_options::recursive);
    programs = target / "programs";
    // Each program file is a few bytes starting with "MZ" and followed by its own name, so no two
    // have the same contents.
    for (const char* name : {"vantra.exe", "uninstall.exe", "vantrafx.dll", "setup.exe"})
        writeBytes(programs / name, std::string("MZ ") + name);
}

// Replaces the first line that begins with `starting` by `text` and sets `number` to its 1-based
// line; later lines with the same prefix stay as they are. getline keeps a '\r' before each '\n',
// so untouched CRLF lines keep their ends, while the replaced line ends with a bare '\n', and so
// does the last line of the file.
void replaceLine(const fs::path& file, const std::string& starting, const std::string& text,
                 int& number) {
    std::ifstream in(file, std::ios::binary);
    std::string line, result;
    number = 0;
    for (int i = 1; std::getline(in, line); ++i) {
        if (number == 0 && line.compare(0, starting.size(), starting) == 0) {
            number = i;
            line = text;
        }
        result += line + "\n";
    }
    // ASSERT only returns from this helper; the test goes on with `number` still 0 for that plant,
    // so the later search reports it as not found.
    ASSERT_NE(number, 0) << starting;
    // The reading stream is closed before writeBytes rewrites the same file.
    in.close();
    writeBytes(file, result);
}

} // namespace

// First checks that the unchanged sample gives no diagnostic. It then plants all ten mistakes and
// runs one check, so each finding must be reported at its own line among the others.
TEST(PackageCheck, TheSampleIsCleanAndTenPlantedMistakesAreEachFoundAtTheirLine) {
    ScratchFolder scratch("setuppack-sample");
    const fs::path sample = scratch.path() / "sample";
    fs::path programs;
    copySample(sample, programs);
    {
        PackageChecker checker(sample.string(), {programs.string()});
        const auto diagnostics = checker.check();
        EXPECT_TRUE(diagnostics.empty()) << describe(diagnostics);
    }

    // The file, the prefix of the line to replace, its new text and the words the finding must
    // contain.
    struct Plant {
        const char* file;
        const char* starting;
        const char* text;
        const char* words;
    };
    // Plants are applied in order, and each prefix is searched in the text the earlier plants left
    // behind.
    const Plant plants[] = {
        {"Setup.ini", "ProductName=", "ProductName = Vantra", "space before '='"},
        {"Setup.ini", "EnableUninstaller=", "EnableUninstaler=Yes", "did you mean"},
        {"Setup.ini", "LicenseDialog=", "LicenseDialog=True", "reads as no"},
        {"Setup.ini", "ColorTo=", "ColorTo=#140800", "reads as 0"},
        {"Setup.ini", "readme,Readme.txt", "readme,ReadMe.text,%AppDir%\\Readme.txt,0,0",
         "not among the product files"},
        {"Setup.ini", "key,HKCU", "key,HKEY_CURRENT_USER,Software\\Korvel\\Vantra\\Settings",
         "write HKCU"},
        {"Setup.ini", "value,HKLM,Software\\Korvel\\Vantra,Version",
         "value,HKLM,Software\\Korvel\\Vantra,Version", "empty value"},
        {"Setup.ini", "s,%AppSCFolder%\\Vantra Readme",
         "s,%AppSCFolder%\\Vantra Readme,%AppDIR%\\Readme.txt,,,,1,%AppDir%", "is not %AppDir%"},
        {"Setup.ini", "; Never write a section", "; Keep [INI_FILES] at the end.",
         "inside a comment"},
        {"Deutsch.dat", "Static1=", "Static1=Willkommen \xE2\x98\x83", "no place in code page"},
    };
    int lines[10] = {};
    for (int i = 0; i < 10; ++i)
        replaceLine(sample / plants[i].file, plants[i].starting, plants[i].text, lines[i]);
    PackageChecker checker(sample.string(), {programs.string()});
    const auto diagnostics = checker.check();
    // At least one of the planted mistakes must count as an error.
    EXPECT_TRUE(PackageChecker::hasErrors(diagnostics));
    for (int i = 0; i < 10; ++i) {
        bool found = false;
        // Unlike `reports`, this ignores severity: only the file, the exact line and the words
        // must match.
        for (const Diagnostic& d : diagnostics)
            found = found || (d.file == plants[i].file && d.line == lines[i] &&
                              d.message.find(plants[i].words) != std::string::npos);
        EXPECT_TRUE(found) << plants[i].file << ":" << lines[i] << " " << plants[i].words << "\n"
                           << describe(diagnostics);
    }
}
