/*
 * Describes every section and key that setup accepts in Setup.ini and in a language file, with the
 * variable each key feeds and how its value is read. The tables are built once, on first use, into
 * function-local statics. The find functions search them by exact name and hand back pointers into
 * them. builtInVariables lists the names setup fills itself. nearestName suggests a close known
 * name, by case-insensitive edit distance, for a name that matched nothing.
 */
#include "setuppack/Catalogue.h"

#include <algorithm>

namespace catalogue {
namespace {

using K = ValueKind;

// The per-system keys feed the same SysReq variables that the system requirements check reads.
// AnyWindows and AbortInstallation are the two switches around them.
std::vector<Key> systemRequirementKeys() {
    return {{"AnyWindows", K::VariableFlag, "SysReqAnyWindows"},
            {"Windows95", K::VariableFlag, "SysReqWindows95"},
            {"Windows98", K::VariableFlag, "SysReqWindows98"},
            {"WindowsME", K::VariableFlag, "SysReqWindowsME"},
            {"WindowsNT4", K::VariableFlag, "SysReqWindowsNT4"},
            {"Windows2000", K::VariableFlag, "SysReqWindows2000"},
            {"WindowsXP", K::VariableFlag, "SysReqWindowsXP"},
            {"AbortInstallation", K::VariableFlag, "SysReqAbortInstallation"}};
}

// Every key here has a variable, named after its key with the SW prefix. Each call copies the rows
// from the static table into a fresh vector.
std::vector<Key> setupWindowKeys() {
    std::vector<Key> keys;
    static const struct {
        const char* name;
        ValueKind kind;
        const char* variable;
    } table[] = {
        {"WindowTitle", K::Text, "SWWindowTitle"},
        {"GradientFill", K::VariableFlag, "SWGradientFill"},
        {"ColorFrom", K::Hexadecimal, "SWColorFrom"},
        {"ColorTo", K::Hexadecimal, "SWColorTo"},
        {"Heading", K::Text, "SWHeading"},
        {"HeadingFont", K::Font, "SWHeadingFont"},
        {"HeadingColor", K::Hexadecimal, "SWHeadingColor"},
        {"HeadingAlignment", K::Alignment, "SWHeadingAlignment"},
        {"Heading3D", K::VariableFlag, "SWHeading3D"},
        {"Subheading", K::Text, "SWSubheading"},
        {"SubheadingFont", K::Font, "SWSubheadingFont"},
        {"SubheadingColor", K::Hexadecimal, "SWSubheadingColor"},
        {"SubheadingAlignment", K::Alignment, "SWSubheadingAlignment"},
        {"Subheading3D", K::VariableFlag, "SWSubheading3D"},
        {"Footer", K::Text, "SWFooter"},
        {"FooterFont", K::Font, "SWFooterFont"},
        {"FooterColor", K::Hexadecimal, "SWFooterColor"},
        {"FooterAlignment", K::Alignment, "SWFooterAlignment"},
        {"Footer3D", K::VariableFlag, "SWFooter3D"},
    };
    for (const auto& key : table)
        keys.push_back({key.name, key.kind, key.variable});
    return keys;
}

// Sections that have keys set records to false. The list sections from APPLICATION_FOLDERS on have
// no keys and set records to true, so each non-blank line in them is taken as a record rather than
// looked up by key.
std::vector<Section> makeSetupSections() {
    return {
        {"GENERAL_INFO",
         {{"ProductName", K::Text, "ProductName"},
          {"CompanyName", K::Text, "CompanyName"},
          {"ProductVersion", K::Text, "ProductVersion"},
          {"ProductDescription", K::Text, "ProductDescription"},
          {"ProductURL", K::Text, "ProductURL"},
          {"CopyrightNotice", K::Text, "Copyright"}},
         false},
        {"SETUP_INFO",
         {{"EnableUninstaller", K::VariableFlag, "EnableUninstaller"},
          {"AddRemoveProgramsDescription", K::Text, "AddRemoveProgramsDescription"},
          {"SetupType", K::Decimal, "SetupType"},
          {"ForceRestart", K::VariableFlag, "ForceRestart"},
          {"DefaultInstallationPath", K::Text, "DefaultInstallationPath"},
          {"DefaultShortcutFolderName", K::Text, "DefaultShortcutFolderName"},
          {"TestReinstall", K::VariableFlag, "TestReinstall"},
          {"TestReinstallRegKey", K::Text, "TestReinstallRegKey"},
          {"TextLogFileFormat", K::VariableFlag, "TextLogFileFormat"},
          {"DefaultSetupLanguage", K::Text, "DefaultSetupLanguage"},
          {"SetupLanguages", K::Text, "SetupLanguages"},
          {"RequiredDiskSpace", K::Decimal, "RequiredDiskSpace"}},
         false},
        {"SYSTEM_REQUIREMENTS", systemRequirementKeys(), false},
        {"RUNAPPS",
         {{"RunBeforeInstall", K::DocumentFlag, nullptr},
          {"BeforeInstall", K::Text, nullptr},
          {"RunAfterInstall", K::DocumentFlag, nullptr},
          {"AfterInstall", K::Text, nullptr},
          {"RunBeforeUninstall", K::DocumentFlag, nullptr},
          {"BeforeUninstall", K::Text, nullptr}},
         false},
        {"DIALOGS",
         {{"SplashWindow", K::VariableFlag, "DlgSplashWindow"},
          {"SetupWindow", K::VariableFlag, "DlgSetupWindow"},
          {"CustomDialogImage", K::VariableFlag, "DlgCustomDialogImage"},
          {"LanguageDialog", K::VariableFlag, "DlgLanguageDialog"},
          {"WelcomeDialog", K::VariableFlag, "DlgWelcomeDialog"},
          {"LicenseDialog", K::VariableFlag, "DlgLicenseDialog"},
          {"ReadmeDialog", K::VariableFlag, "DlgReadmeDialog"},
          {"UserInfoDialog", K::VariableFlag, "DlgUserInfoDialog"},
          {"TargetDirectoryDialog", K::VariableFlag, "DlgTargetDirectoryDialog"},
          {"ProgramGroupDialog", K::VariableFlag, "DlgProgramGroupDialog"},
          {"ProgramIconOptionsDialog", K::VariableFlag, "DlgProgramIconOptionsDialog"},
          {"StartDialog", K::VariableFlag, "DlgStartDialog"},
          {"FinishDialog", K::VariableFlag, "DlgFinishDialog"},
          {"CustomDialogBitmap_Pathname", K::Text, "CustomDlgBitmap_Pathname"}},
         false},
        {"SPLASH_WINDOW",
         {{"Bitmap_Pathname", K::Text, "SplWBitmap_Pathname"},
          {"Bitmap_Duration", K::Decimal, "SplWBitmap_Duration"}},
         false},
        {"SETUP_WINDOW", setupWindowKeys(), false},
        {"LICENSE_DIALOG", {{"License_Pathname", K::Text, "License_Pathname"}}, false},
        {"README_DIALOG", {{"Readme_Pathname", K::Text, "Readme_Pathname"}}, false},
        {"PROGRAM_ICON_OPTIONS_DIALOG",
         {{"AddCreateDesktopIconOption", K::VariableFlag, "AddCreateDesktopIconOption"},
          {"AddCreateQuickLaunchIconOption", K::VariableFlag, "AddCreateQuickLaunchIconOption"}},
         false},
        {"FINISH_DIALOG",
         {{"Show_ViewReadme_CheckBox", K::DocumentFlag, nullptr},
          {"Show_ViewReadme_Checked", K::DocumentFlag, nullptr},
          {"Readme_Pathname", K::Text, "FinalReadmePathname"},
          {"Show_RunApplication_CheckBox", K::DocumentFlag, nullptr},
          {"Show_RunApplication_Checked", K::DocumentFlag, nullptr},
          {"Application_Pathname", K::Text, "Application_Pathname"}},
         false},
        {"APPLICATION_FOLDERS", {}, true},
        {"SHARED_FOLDERS", {}, true},
        {"SYSTEM_FOLDERS", {}, true},
        {"APPLICATION_FILES", {}, true},
        {"SHARED_FILES", {}, true},
        {"SYSTEM_FILES", {}, true},
        {"SHORTCUT_FOLDERS", {}, true},
        {"SHORTCUTS", {}, true},
        {"REGISTRY_ENTRIES", {}, true},
        {"FILE_TYPES", {}, true},
        {"INI_FILES", {}, true},
    };
}

// Each language-file section comes with the page flag that decides whether setup reads it and the
// keys it must hold. A section with a null flag is read whatever pages are chosen.
// CHOOSE_DIRECTORY_DIALOG follows the same flag as TARGET_DIRECTORY_DIALOG.
std::vector<LanguageSection> makeLanguageSections() {
    return {
        {"REINSTALL_DIALOG", nullptr, {"Dialog_Title", "Static1", "Yes", "No", "Cancel", "Error1"}},
        {"FILE_IN_USE_DIALOG",
         nullptr,
         {"Dialog_Title", "Static1", "Static2", "Retry", "Cancel", "Abort"}},
        {"LANGUAGE_DIALOG", "DlgLanguageDialog", {"Dialog_Title", "Static1", "Next", "Cancel"}},
        {"WELCOME_DIALOG",
         "DlgWelcomeDialog",
         {"Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Back", "Next", "Cancel"}},
        {"LICENSE_DIALOG",
         "DlgLicenseDialog",
         {"Dialog_Title", "Static1", "Static2", "Back", "Yes", "No"}},
        {"README_DIALOG", "DlgReadmeDialog", {"Dialog_Title", "Static1", "Back", "Next", "Cancel"}},
        {"USER_INFO_DIALOG",
         "DlgUserInfoDialog",
         {"Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Back", "Next", "Cancel"}},
        {"TARGET_DIRECTORY_DIALOG",
         "DlgTargetDirectoryDialog",
         {"Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Static5", "Static7",
          "Browse", "Back", "Next", "Cancel"}},
        {"CHOOSE_DIRECTORY_DIALOG", "DlgTargetDirectoryDialog", {"Dialog_Title", "Static1"}},
        {"PROGRAM_GROUP_DIALOG",
         "DlgProgramGroupDialog",
         {"Dialog_Title", "Static1", "Static2", "Static3", "Back", "Next", "Cancel"}},
        {"PROGRAM_ICON_OPTIONS_DIALOG",
         "DlgProgramIconOptionsDialog",
         {"Dialog_Title", "Static1", "Static2", "Static3", "Yes", "No", "Back", "Next", "Cancel"}},
        {"START_DIALOG",
         "DlgStartDialog",
         {"Dialog_Title", "Static1", "Static2", "String1", "String2", "Back", "Next", "Cancel"}},
        {"PROCESS_DIALOG", nullptr, {"Dialog_Title", "Cancel"}},
        {"FINISH_DIALOG",
         "DlgFinishDialog",
         {"Dialog_Title", "Static1", "Static2", "Back", "Finish", "Check1", "Check2"}},
        {"EXIT_SETUP_DIALOG",
         nullptr,
         {"Dialog_Title", "Static1", "Static2", "Static3", "Resume", "Exit"}},
        // Numbered texts and the uninstaller's lines are read by number or by
        // line; their keys are not checked.
        {"STRINGS", nullptr, {}},
        {"UNINSTALL_DIALOG", nullptr, {}},
    };
}

} // namespace

const std::vector<Section>& setupSections() {
    // The local static is built on the first call only, and C++11 makes that initialisation
    // thread-safe. The vector then lives until the program ends, so the pointers that
    // findSetupSection and findKey return stay valid.
    static const std::vector<Section> sections = makeSetupSections();
    return sections;
}

// The comparison is exact and case-sensitive, so "general_info" finds nothing; null means the
// section is unknown.
const Section* findSetupSection(const std::string& name) {
    for (const Section& section : setupSections())
        if (name == section.name)
            return &section;
    return nullptr;
}

// Searches only the given section, so a name used in two sections, such as Readme_Pathname,
// resolves to the key of the section passed in.
const Key* findKey(const Section& section, const std::string& name) {
    for (const Key& key : section.keys)
        if (name == key.name)
            return &key;
    return nullptr;
}

const std::vector<LanguageSection>& languageSections() {
    // Built once, like setupSections, so the pointers that findLanguageSection returns stay valid.
    static const std::vector<LanguageSection> sections = makeLanguageSections();
    return sections;
}

// Uses the same exact, case-sensitive match as findSetupSection.
const LanguageSection* findLanguageSection(const std::string& name) {
    for (const LanguageSection& section : languageSections())
        if (name == section.name)
            return &section;
    return nullptr;
}

const std::vector<const char*>& builtInVariables() {
    // The names are plain C strings in a static vector built on the first call, kept in the order
    // listed.
    static const std::vector<const char*> names = {"SetupDir",
                                                   "WinDir",
                                                   "WinSysDir",
                                                   "Desktop",
                                                   "StartUp",
                                                   "StartMenu",
                                                   "StartMenuPrograms",
                                                   "AppSCFolder",
                                                   "CommonDesktop",
                                                   "CommonStartUp",
                                                   "CommonStartMenu",
                                                   "ApplicationData",
                                                   "ControlPanel",
                                                   "Favorites",
                                                   "MyDocuments",
                                                   "CommonStartMenuPrograms",
                                                   "CommonAppSCFolder",
                                                   "QuickLaunchBar",
                                                   "TempDir",
                                                   "ProgramFiles",
                                                   "CommonFiles",
                                                   "AppDir",
                                                   "DefaultDirectoryName",
                                                   "OutputProgramGroup",
                                                   "CreateDesktopIcon",
                                                   "CreateQuickLaunchIcon",
                                                   "SourceDir",
                                                   "Imitation",
                                                   "UserName",
                                                   "UserCompany",
                                                   "UserSerial",
                                                   "InUseFilePathname"};
    return names;
}

// Computes the Levenshtein distance from name to every candidate and keeps the smallest. That
// candidate is returned only when its distance is within the allowed bound. With an empty list,
// bestDistance stays npos and the result is empty.
std::string nearestName(const std::string& name, const std::vector<std::string>& known) {
    // Folds only ASCII capitals; bytes above 127 are compared as they are.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (const std::string& candidate : known) {
        // Edit distance ignoring case, so that a name in the wrong case is
        // always nearest to itself.
        std::vector<std::size_t> row(candidate.size() + 1);
        // Row zero: turning an empty prefix of name into j letters of candidate takes j
        // insertions.
        for (std::size_t j = 0; j < row.size(); ++j)
            row[j] = j;
        for (std::size_t i = 1; i <= name.size(); ++i) {
            // diagonal saves the previous row's value at j - 1 before row[j - 1] is overwritten.
            // row[0] becomes i because i deletions reach an empty candidate prefix.
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= candidate.size(); ++j) {
                const std::size_t above = row[j];
                const std::size_t cost = lower(name[i - 1]) == lower(candidate[j - 1]) ? 0 : 1;
                // Takes the minimum of deletion (above plus one), insertion (left plus one) and
                // substitution or match (diagonal plus cost). For "Titel" against "Title", the
                // last two letters cost one substitution each, giving 2.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
                diagonal = above;
            }
        }
        // The strict less-than keeps the earliest candidate when two distances tie.
        if (row.back() < bestDistance) {
            bestDistance = row.back();
            best = candidate;
        }
    }
    // The bound grows with the name: a 5-letter name allows 2 and an 11-letter one such as
    // "WindowTitel" allows 3. Its distance of 2 to "WindowTitle" therefore returns that key, and a
    // distance equal to the bound still counts.
    const std::size_t allowed = std::max<std::size_t>(2, name.size() / 3);
    return bestDistance <= allowed ? best : std::string();
}

} // namespace catalogue
