// Loading Setup.ini: every setting into its variable or context field, the
// language file, the page slots and the programs to run around the
// installation. Runs once, inside the context's constructor.
#include "setup/config/SetupContext.h"

#include "setup/config/DialogTexts.h"
#include "setup/config/FolderVariables.h"
#include "setup/platform/WaitCursor.h"
#include "setup/system/RunAppRecord.h"
#include "setup/text/PathText.h"

#include <vector>

namespace {

// How a key lands in its variable.
struct Setting {
    const char* key;
    const char* variable;
};

// Read through readAlways from GENERAL_INFO, so every one of these variables is set, to the empty
// text when its key is missing.
const Setting generalInfo[] = {
    {"ProductName", "ProductName"},       {"CompanyName", "CompanyName"},
    {"ProductVersion", "ProductVersion"}, {"ProductDescription", "ProductDescription"},
    {"ProductURL", "ProductURL"},         {"CopyrightNotice", "Copyright"},
};

// Copied from SYSTEM_REQUIREMENTS; each variable is its key with the prefix "SysReq".
const Setting systemRequirements[] = {
    {"AnyWindows", "SysReqAnyWindows"}, {"Windows95", "SysReqWindows95"},
    {"Windows98", "SysReqWindows98"},   {"WindowsME", "SysReqWindowsME"},
    {"WindowsNT4", "SysReqWindowsNT4"}, {"Windows2000", "SysReqWindows2000"},
    {"WindowsXP", "SysReqWindowsXP"},   {"AbortInstallation", "SysReqAbortInstallation"},
};

// Copied from DIALOGS into "Dlg" variables; DlgSplashWindow, DlgCustomDialogImage and
// DlgSetupWindow are then tested as flags to decide which further sections are read.
const Setting dialogSwitches[] = {
    {"SplashWindow", "DlgSplashWindow"},
    {"SetupWindow", "DlgSetupWindow"},
    {"CustomDialogImage", "DlgCustomDialogImage"},
    {"LanguageDialog", "DlgLanguageDialog"},
    {"WelcomeDialog", "DlgWelcomeDialog"},
    {"LicenseDialog", "DlgLicenseDialog"},
    {"ReadmeDialog", "DlgReadmeDialog"},
    {"UserInfoDialog", "DlgUserInfoDialog"},
    {"TargetDirectoryDialog", "DlgTargetDirectoryDialog"},
    {"ProgramGroupDialog", "DlgProgramGroupDialog"},
    {"ProgramIconOptionsDialog", "DlgProgramIconOptionsDialog"},
    {"StartDialog", "DlgStartDialog"},
    {"FinishDialog", "DlgFinishDialog"},
};

// Each key is copied from SETUP_WINDOW into "SW" plus the key, e.g. HeadingFont into
// SWHeadingFont, and only when DlgSetupWindow is on.
const char* const setupWindowKeys[] = {
    "WindowTitle",    "GradientFill",    "ColorFrom",           "ColorTo",      "Heading",
    "HeadingFont",    "HeadingColor",    "HeadingAlignment",    "Heading3D",    "Subheading",
    "SubheadingFont", "SubheadingColor", "SubheadingAlignment", "Subheading3D", "Footer",
    "FooterFont",     "FooterColor",     "FooterAlignment",     "Footer3D",
};

} // namespace

// The order of steps matters: readExpanded expands against the variables set before it, so the
// folder variables and CommonFiles are set before the installation path and shortcut folder are
// read, and %ProgramFiles% or %CommonFiles% in them resolves.
void SetupContext::loadConfiguration() {
    // ProgramFiles is taken first of all, before Setup.ini is opened.
    setProgramFilesVariable(*this);
    // Lives until the function returns, so it spans the whole load.
    const WaitCursor waitCursor;
    viewReadmeRequested_ = false;
    runApplicationRequested_ = false;
    // Both start as "Yes"; nothing in this function reads them from Setup.ini.
    setVariable("CreateDesktopIcon", "Yes");
    setVariable("CreateQuickLaunchIcon", "Yes");
    setFolderVariables(*this);

    // configDocument_ must be set here before readPageSettings, which dereferences it.
    setConfigDocument(std::make_unique<IniDocument>(packageDirectory_, "Setup.ini"));
    const IniDocument& config = *configDocument_;
    // A "text, always" setting: the variable is set even to the empty text.
    const auto readAlways = [&](const char* section, const char* key, const char* variable,
                                const char* defaultValue = "") {
        // getString's default is stored when the key is missing, so the variable always exists
        // after this call.
        setVariable(variable, config.getString(section, key, defaultValue));
    };
    // A "text, always" setting expanded once, now, against what is known so far.
    const auto readExpanded = [&](const char* section, const char* key) {
        std::string value = config.getString(section, key, std::string());
        // Expanded once, now; a variable set later in the load is not seen by this expansion.
        expandVariables(value);
        return value;
    };

    for (const Setting& setting : generalInfo)
        readAlways("GENERAL_INFO", setting.key, setting.variable);
    readAlways("SETUP_INFO", "EnableUninstaller", "EnableUninstaller");
    readAlways("SETUP_INFO", "AddRemoveProgramsDescription", "AddRemoveProgramsDescription");
    readAlways("SETUP_INFO", "SetupType", "SetupType");
    // Read in base 10, and only exactly 1 makes the run unattended: "1" gives true, "2" gives
    // false.
    unattended_ = getIntVariable("SetupType", 10) == 1;
    readAlways("SETUP_INFO", "ForceRestart", "ForceRestart");
    // Set before the expanded paths below so that %CommonFiles% can appear in them.
    setCommonFilesVariable(*this);

    const std::string installationPath = readExpanded("SETUP_INFO", "DefaultInstallationPath");
    setVariable("DefaultInstallationPath", installationPath);
    setAppDir(installationPath);
    // Without a '\' there is no directory name: splitPath would give the whole text.
    setVariable("DefaultDirectoryName", lastSeparator(installationPath) == std::string::npos
                                            ? std::string()
                                            : splitPath(installationPath).name);

    const std::string shortcutFolder = readExpanded("SETUP_INFO", "DefaultShortcutFolderName");
    setVariable("DefaultShortcutFolderName", shortcutFolder);
    setOutputProgramGroup(shortcutFolder);

    readAlways("SETUP_INFO", "TestReinstall", "TestReinstall");
    readAlways("SETUP_INFO", "TestReinstallRegKey", "TestReinstallRegKey");
    // TextLogFileFormat defaults to "No" rather than the empty text.
    readAlways("SETUP_INFO", "TextLogFileFormat", "TextLogFileFormat", "No");
    copyConfigValue("SETUP_INFO", "DefaultSetupLanguage");
    copyConfigValue("SETUP_INFO", "SetupLanguages");

    // Read with expansion; empty gives English.dat, otherwise e.g. "German" gives German.dat in
    // packageDirectory_.
    const std::string language = getVariable("DefaultSetupLanguage", true);
    setLanguageDocument(std::make_unique<IniDocument>(
        packageDirectory_, language.empty() ? std::string("English.dat") : language + ".dat"));

    copyConfigValue("SETUP_INFO", "RequiredDiskSpace");
    for (const Setting& setting : systemRequirements)
        copyConfigValue("SYSTEM_REQUIREMENTS", setting.key, setting.variable);

    // Only the before-install command is expanded now; the after-install and before-uninstall
    // commands below are stored as typed.
    if (config.getBool("RUNAPPS", "RunBeforeInstall", false)) {
        const std::string command = readExpanded("RUNAPPS", "BeforeInstall");
        // An empty command names nothing to run; the shell is not asked to open "".
        if (!command.empty())
            beforeInstallRun_ = std::make_unique<RunAppRecord>(command);
    }
    if (config.getBool("RUNAPPS", "RunAfterInstall", false)) {
        const std::string command = config.getString("RUNAPPS", "AfterInstall", std::string());
        if (!command.empty())
            afterInstallCommand_ = command;
    }
    if (config.getBool("RUNAPPS", "RunBeforeUninstall", false)) {
        const std::string command = config.getString("RUNAPPS", "BeforeUninstall", std::string());
        if (!command.empty())
            beforeUninstallCommand_ = command;
    }

    for (const Setting& setting : dialogSwitches)
        copyConfigValue("DIALOGS", setting.key, setting.variable);
    // These two text sets are copied whatever the DIALOGS switches say.
    copyDialogTexts(dialog_texts::reinstall);
    copyDialogTexts(dialog_texts::fileInUse);

    if (getFlagVariable("DlgSplashWindow")) {
        copyConfigValue("SPLASH_WINDOW", "Bitmap_Pathname", "SplWBitmap_Pathname");
        copyConfigValue("SPLASH_WINDOW", "Bitmap_Duration", "SplWBitmap_Duration");
    }
    if (getFlagVariable("DlgCustomDialogImage"))
        copyConfigValue("DIALOGS", "CustomDialogBitmap_Pathname", "CustomDlgBitmap_Pathname");
    if (getFlagVariable("DlgSetupWindow")) {
        for (const char* key : setupWindowKeys) {
            const std::string variable = std::string("SW") + key;
            copyConfigValue("SETUP_WINDOW", key, variable.c_str());
        }
    }

    // The pages the DIALOGS section asks for, with their settings and texts;
    // the progress page has no switch and its texts are always read.
    std::vector<PageIndex> wanted;
    // A page without a switch variable counts as on but gets only its texts: it is neither put
    // into wanted nor given readPageSettings.
    for (const PageDialogTexts& page : dialog_texts::pages) {
        if (!pageSwitchedOn(page))
            continue;
        if (page.switchVariable != nullptr) {
            wanted.push_back(page.page);
            readPageSettings(page.page);
        }
        copyPageTexts(page);
    }
    // Follows the loop, once readPageSettings has handled the Finish page.
    copyFinishCheckTexts(showViewReadmeCheckBox_, showRunApplicationCheckBox_);
    // The exit texts are copied only when at least one switchable page is wanted.
    if (!wanted.empty())
        copyDialogTexts(dialog_texts::exitSetup);

    // Unattended, the installation runs without a page before it.
    pages_.fill(0);
    if (!unattended_)
        for (PageIndex page : wanted)
            setPageSlot(page, 1);
    setPageSlot(PageIndex::Progress, 1);
    setPageSlot(PageIndex::Completion, 1);
    // Progress is the first page unless a wanted page at or before PageIndex::Start comes first in
    // dialog_texts::pages order; unattended, or with no such page, Progress stays first.
    setFirstPage(PageIndex::Progress);
    if (!unattended_) {
        for (PageIndex page : wanted) {
            if (page <= PageIndex::Start) {
                setFirstPage(page);
                break;
            }
        }
    }
}

// The Setup.ini keys of a page that the DIALOGS section turned on.
void SetupContext::readPageSettings(PageIndex page) {
    const IniDocument& config = *configDocument_;
    // Pages not listed here have no Setup.ini keys of their own.
    switch (page) {
    case PageIndex::License:
        copyConfigValue("LICENSE_DIALOG", "License_Pathname");
        break;
    case PageIndex::Readme:
        copyConfigValue("README_DIALOG", "Readme_Pathname");
        break;
    case PageIndex::IconOptions:
        copyConfigValue("PROGRAM_ICON_OPTIONS_DIALOG", "AddCreateDesktopIconOption");
        copyConfigValue("PROGRAM_ICON_OPTIONS_DIALOG", "AddCreateQuickLaunchIconOption");
        break;
    case PageIndex::Finish: {
        // A Checked key counts only when its box is shown: CheckBox false with Checked true gives
        // false for both.
        const bool viewReadme = config.getBool("FINISH_DIALOG", "Show_ViewReadme_CheckBox", false);
        setViewReadmeCheckBox(
            viewReadme,
            viewReadme && config.getBool("FINISH_DIALOG", "Show_ViewReadme_Checked", false));
        // The readme path is read only when its check box is shown, and goes to
        // FinalReadmePathname.
        if (viewReadme)
            copyConfigValue("FINISH_DIALOG", "Readme_Pathname", "FinalReadmePathname");
        const bool runApplication =
            config.getBool("FINISH_DIALOG", "Show_RunApplication_CheckBox", false);
        setRunApplicationCheckBox(
            runApplication, runApplication && config.getBool("FINISH_DIALOG",
                                                             "Show_RunApplication_Checked", false));
        if (runApplication)
            copyConfigValue("FINISH_DIALOG", "Application_Pathname");
        break;
    }
    default:
        break;
    }
}
