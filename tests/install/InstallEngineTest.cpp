#include "setup/config/SetupContext.h"
#include "setup/install/InstallEngine.h"
#include "setup/install/InstallJournal.h"
#include "setup/install/WizardCommands.h"
#include "setup/install/files/InUseQuestion.h"
#include "setup/system/Restart.h"
#include "setup/text/FolderPath.h"
#include "tests/config/PackageFolder.h"
#include "tests/install/ArchiveWriter.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Registry.h"
#include "tests/support/ShellChangeListener.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace install_tests;
using config_tests::PackageFolder;
using testing_support::AssociationChangeListener;
using testing_support::deleteKeyTree;
using testing_support::keyExists;
using testing_support::pumpMessagesUntil;
using testing_support::pumpWaitingMessages;
using testing_support::storedText;
using testing_support::storedValue;
using testing_support::StoredValue;

const std::uint32_t memberTime = dosDateTime(2004, 3, 1, 12, 0, 0);
const char* const uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const sessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Answers every file-in-use question with Abort and remembers the paths.
class AbortingQuestion : public InUseQuestion {
public:
    Answer ask(const std::string& path) override {
        asked.push_back(path);
        return Abort;
    }
    std::vector<std::string> asked;
};

struct BarState {
    int high;
    int position;
};

BarState barState(HWND bar) {
    return {static_cast<int>(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)),
            static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0))};
}

// A package in a scratch folder of the test's own: Setup.ini with every kind
// of installation section, an English.dat, and setup.zip with two members.
// The product name and the registry key carry the test's name and process id,
// so tests running side by side never meet; both keys are removed at the end.
class InstallEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string unique =
            std::string(test->name()) + "_" + std::to_string(GetCurrentProcessId());
        // The comma must stay inside the registration's key name.
        product_ = "EngineTest, " + unique;
        testKey_ = "Software\\InstallEngineTest_" + unique;
        app_ = package_.file("app");
        probeOutput_ = package_.file("after-install.txt");
        SetEnvironmentVariableA("START_PROBE_OUTPUT", probeOutput_.c_str());
        setRestartPending(false);
    }

    void TearDown() override {
        SetEnvironmentVariableA("START_PROBE_OUTPUT", nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, testKey_.c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (uninstallKey + product_).c_str());
        setRestartPending(false);
    }

    // Setup.ini with `sections` after the settings; `setupInfo` adds keys
    // of SETUP_INFO.
    void writePackage(const std::string& setupInfo, const std::string& sections) {
        package_.write("Setup.ini", "[GENERAL_INFO]\nProductName=" + product_ +
                                        "\n[SETUP_INFO]\nDefaultInstallationPath=" + app_ +
                                        "\nAddRemoveProgramsDescription=Engine test product"
                                        "\nTextLogFileFormat=Yes\n" +
                                        setupInfo +
                                        "[RUNAPPS]\nRunAfterInstall=Yes\nAfterInstall=" +
                                        programDirectory() + "\\run_probe.exe\n" + sections);
        package_.write("English.dat", "[STRINGS]\n1=x\n");
        ArchiveWriter writer(package_.file("setup.zip"));
        ASSERT_TRUE(writer.add("readme.txt", "read me", memberTime));
        ASSERT_TRUE(writer.add("data.bin", std::string(40000, 'd'), memberTime));
        ASSERT_TRUE(writer.close());
    }

    // Every section but FILE_TYPES (which would touch HKEY_CLASSES_ROOT for
    // all): ten records, three of them desktop or quick-launch icons.
    std::string everySection() const {
        return "[APPLICATION_FOLDERS]\n%AppDir%\\Data\n"
               "[APPLICATION_FILES]\n"
               "x,readme.txt,%AppDir%\\readme.txt,0,0,0\n"
               "x,data.bin,%AppDir%\\Data\\data.bin,0,0,0\n"
               "[SHORTCUT_FOLDERS]\n%Desktop%\\" +
               product_ +
               "\n"
               "[REGISTRY_ENTRIES]\n"
               "key,HKCU," +
               testKey_ +
               "\n"
               "value,HKCU," +
               testKey_ +
               ",Path,S,%AppDir%\n"
               "[SHORTCUTS]\n"
               "s,%AppDir%\\Links\\Readme,%AppDir%\\readme.txt,,,0,1,%AppDir%\n"
               "s,%Desktop%\\Readme,%AppDir%\\readme.txt,,,0,1,%AppDir%\n"
               "s,%QuickLaunchBar%\\Readme,%AppDir%\\readme.txt,,,0,1,%AppDir%\n"
               "[INI_FILES]\n%AppDir%\\app.ini,Options,Mode,Full\n";
    }

    // Starts the run and handles this thread's messages until the page has
    // a command (or a minute has passed); then makes sure the worker ended.
    void install(InUseQuestion* question = nullptr) { installOn(page_, question); }

    // The same on a page of the caller's, for tests of several runs; the
    // failure the run reported.
    std::string installOn(PageWindow& page, InUseQuestion* question = nullptr) {
        InstallEngine engine(page.get(), *context_, overallBar_.get(), itemBar_.get(),
                             statusText_.get(), question);
        engine.start();
        pumpMessagesUntil([&page] { return !page.commands().empty(); }, 60000);
        EXPECT_EQ(engine.wait(10000), WAIT_OBJECT_0);
        return engine.failure();
    }

    // The one command the page received.
    WPARAM command() const {
        EXPECT_EQ(page_.commands().size(), 1u);
        if (page_.commands().empty())
            return 0;
        EXPECT_EQ(page_.commands()[0].second, 0);
        return page_.commands()[0].first;
    }

    // An imitation run of one section of 100 file records: long enough, at
    // 50 ms a record, to be stopped in its middle.
    void loadImitationOfManyRecords() {
        std::string files = "[APPLICATION_FILES]\n";
        for (int record = 0; record < 100; ++record)
            files += "x,readme.txt,%AppDir%\\r" + std::to_string(record) + ".txt,0,0,0\n";
        writePackage("EnableUninstaller=Yes\n", files);
        context_ = package_.load();
        context_->setVariable("Imitation", "Yes");
    }

    std::string header() const {
        std::string text = "[COMMON]\r\nApplication_Name=" + product_ + "\r\n";
        for (int line = 0; line < 13; ++line)
            text += "\r\n";
        return text;
    }

    PackageFolder package_{"package"};
    std::string product_, testKey_, app_, probeOutput_;
    std::unique_ptr<SetupContext> context_;
    PageWindow page_;
    HiddenWindow overallBar_{PROGRESS_CLASSA};
    HiddenWindow itemBar_{PROGRESS_CLASSA};
    HiddenWindow statusText_{"STATIC"};
};

TEST_F(InstallEngineTest, InstallsEverySectionLogsItAndRegistersTheUninstaller) {
    writePackage("EnableUninstaller=Yes\n", everySection());
    context_ = package_.load();
    context_->setVariable("CreateDesktopIcon", "No");
    context_->setVariable("CreateQuickLaunchIcon", "No");
    // Assigned by the run, not combined with what was there.
    setRestartPending(true);

    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_FALSE(IsWindowVisible(page_.get()));
    EXPECT_FALSE(restartPending());
    EXPECT_EQ(readFile(app_ + "\\readme.txt"), "read me");
    EXPECT_EQ(readFile(app_ + "\\Data\\data.bin"), std::string(40000, 'd'));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, testKey_, "Path"), storedText(app_));
    char value[64] = {};
    GetPrivateProfileStringA("Options", "Mode", "", value, sizeof value,
                             (app_ + "\\app.ini").c_str());
    EXPECT_STREQ(value, "Full");
    EXPECT_TRUE(fileExists(app_ + "\\Links\\Readme.lnk"));
    EXPECT_FALSE(fileExists(app_ + "\\error.log"));

    const std::string registration = uninstallKey + product_;
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, registration, "DisplayName"),
              storedText("Engine test product"));
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, registration, "UninstallString"),
              storedText("\"" + app_ + "\\uninstall.exe\""));

    EXPECT_EQ(readFile(app_ + "\\setup.log"),
              header() + "[SHAREDFILES]\r\n[STDFILES]\r\n[APPFILES]\r\n" + app_ + "\\app.ini\r\n" +
                  app_ + "\\Links\\Readme.lnk\r\n" + app_ + "\\Data\\data.bin\r\n" + app_ +
                  "\\readme.txt\r\n" + app_ + "\\setup.log\r\n[APPFOLDERS]\r\n" + app_ +
                  "\\Links\r\n[APPDIR]\r\n" + app_ + "\\Data\r\n" + app_ +
                  "\r\n[REGVALUES]\r\nHKLM," + registration + ",UninstallString\r\nHKLM," +
                  registration + ",DisplayName\r\nHKCU," + testKey_ +
                  ",Path\r\n[REGENTRY]\r\nHKLM," + registration + "\r\nHKCU," + testKey_ +
                  "\r\n[REGDLLS]\r\n[RUNAPPS]\r\n");

    // The three icons left out move neither bar; the last section, INI_FILES,
    // ran its one record.
    const BarState overall = barState(overallBar_.get());
    EXPECT_EQ(overall.high, 10);
    EXPECT_EQ(overall.position, 7);
    const BarState item = barState(itemBar_.get());
    EXPECT_EQ(item.high, 1);
    EXPECT_EQ(item.position, 1);
    EXPECT_EQ(statusText_.text(), "");
    EXPECT_TRUE(fileExists(probeOutput_));
}

// Imitation changes nothing and writes no log, yet every record takes its
// pause and moves both bars, the after-install program runs and ForceRestart
// alone decides the restart.
TEST_F(InstallEngineTest, ImitationTouchesNothingButRunsTheWholeDisplay) {
    writePackage("EnableUninstaller=Yes\nForceRestart=Yes\n", everySection());
    context_ = package_.load();
    context_->setVariable("Imitation", "Yes");
    context_->setVariable("CreateDesktopIcon", "No");
    context_->setVariable("CreateQuickLaunchIcon", "No");

    const DWORD start = GetTickCount();
    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_GE(GetTickCount() - start, 10u * 50u - 20u);
    EXPECT_TRUE(restartPending());
    EXPECT_FALSE(directoryExists(app_));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, testKey_));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey + product_));
    const BarState overall = barState(overallBar_.get());
    EXPECT_EQ(overall.high, 10);
    EXPECT_EQ(overall.position, 10);
    EXPECT_TRUE(fileExists(probeOutput_));
}

// The shell keeps the icons and handlers it knows until it hears that file
// types changed: one word after the section however many records it has,
// none when no file type was written.
TEST_F(InstallEngineTest, NewFileTypesAreAnnouncedToTheShellOnce) {
    const std::string type = "EngineTest" + std::to_string(GetCurrentProcessId());
    const std::string fileTypes = "[FILE_TYPES]\n." + type + "a," + type +
                                  "File,Engine test,notepad.exe \"%1\"\n." + type + "b," + type +
                                  "File,Engine test,notepad.exe \"%1\"\n";
    struct Case {
        const char* label;
        std::string sections;
        bool imitation;
        int announcements;
    };
    const Case cases[] = {
        {"two file types", fileTypes, false, 1},
        {"no file types", "[REGISTRY_ENTRIES]\nkey,HKCU," + testKey_ + "\n", false, 0},
        {"imitation", fileTypes, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writePackage("EnableUninstaller=No\n", c.sections);
        context_ = package_.load();
        if (c.imitation)
            context_->setVariable("Imitation", "Yes");
        PageWindow page;
        AssociationChangeListener listener;
        ASSERT_TRUE(listener.listening());

        installOn(page);

        EXPECT_EQ(listener.heard(), c.announcements);
        EXPECT_EQ(keyExists(HKEY_CLASSES_ROOT, "." + type + "b"), c.announcements > 0);
        for (const char* key : {"a", "b"})
            deleteKeyTree(HKEY_CLASSES_ROOT, "." + type + key);
        deleteKeyTree(HKEY_CLASSES_ROOT, type + "File");
    }
}

// A finished run replaces the old file and an old setup.log, and keeps
// neither their backups nor its journal.
TEST_F(InstallEngineTest, AFinishedRunKeepsNeitherBackupsNorJournal) {
    writePackage("EnableUninstaller=Yes\n",
                 "[APPLICATION_FILES]\nx,readme.txt,%AppDir%\\readme.txt,0,0,0\n");
    CreateDirectoryA(app_.c_str(), nullptr);
    ASSERT_TRUE(writeFile(app_ + "\\readme.txt", "old"));
    ASSERT_TRUE(writeFile(app_ + "\\setup.log", "old log"));
    context_ = package_.load();

    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_EQ(context_->installOutcome(), InstallOutcome::Finished);
    EXPECT_EQ(readFile(app_ + "\\readme.txt"), "read me");
    EXPECT_NE(readFile(app_ + "\\setup.log"), "old log");
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((app_ + "\\*.undo*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    EXPECT_FALSE(fileExists(InstallJournal::pathFor(product_)));
}

TEST_F(InstallEngineTest, WithoutUninstallerNoRegistrationAndNoLog) {
    writePackage("EnableUninstaller=No\n", everySection());
    context_ = package_.load();

    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_EQ(readFile(app_ + "\\readme.txt"), "read me");
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, testKey_));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey + product_));
    context_.reset();
    EXPECT_FALSE(fileExists(app_ + "\\setup.log"));
}

// Abort in the file-in-use question ends the section at once and skips every
// later section; what was installed up to then is undone, and no log is
// written, neither now nor when the context goes.
TEST_F(InstallEngineTest, AbortForAFileInUseEndsTheRun) {
    writePackage("EnableUninstaller=Yes\n", "[APPLICATION_FOLDERS]\n%AppDir%\n"
                                            "[APPLICATION_FILES]\n"
                                            "x,data.bin,%AppDir%\\data.bin,0,0,0\n"
                                            "x,readme.txt,%AppDir%\\readme.txt,32,0,0\n"
                                            "x,data.bin,%AppDir%\\after.bin,0,0,0\n"
                                            "[SYSTEM_FOLDERS]\n%AppDir%\\System\n"
                                            "[REGISTRY_ENTRIES]\nkey,HKCU," +
                                                testKey_ + "\n");
    CreateDirectoryA(app_.c_str(), nullptr);
    ASSERT_TRUE(writeFile(app_ + "\\readme.txt", "old"));
    const HANDLE held = CreateFileA((app_ + "\\readme.txt").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    context_ = package_.load();
    AbortingQuestion question;

    install(&question);
    CloseHandle(held);

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_ABORTED));
    EXPECT_EQ(context_->installOutcome(), InstallOutcome::Cancelled);
    EXPECT_EQ(question.asked, std::vector<std::string>{app_ + "\\readme.txt"});
    EXPECT_TRUE(IsWindowVisible(page_.get()));
    EXPECT_EQ(readFile(app_ + "\\readme.txt"), "old");
    EXPECT_FALSE(fileExists(app_ + "\\data.bin"));
    EXPECT_FALSE(fileExists(app_ + "\\after.bin"));
    EXPECT_FALSE(directoryExists(app_ + "\\System"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, testKey_));
    EXPECT_FALSE(fileExists(probeOutput_));

    context_.reset();
    EXPECT_FALSE(fileExists(app_ + "\\setup.log"));
    EXPECT_FALSE(fileExists(app_ + "\\error.log"));
}

// A file that refuses access is no file in use: nobody is asked, error.log
// names it (and setup.log names error.log), the file itself is not logged and
// the run goes on to its end without asking for a restart.
TEST_F(InstallEngineTest, AFileThatRefusesAccessIsReportedInErrorLog) {
    writePackage("EnableUninstaller=Yes\n", "[APPLICATION_FOLDERS]\n%AppDir%\n"
                                            "[APPLICATION_FILES]\n"
                                            "x,readme.txt,%AppDir%\\readme.txt,32,0,0\n"
                                            "x,data.bin,%AppDir%\\data.bin,0,0,0\n");
    // A folder where the file should be.
    ASSERT_TRUE(CreateDirectoryA(app_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((app_ + "\\readme.txt").c_str(), nullptr));
    context_ = package_.load();
    AbortingQuestion question;

    install(&question);

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_TRUE(question.asked.empty());
    EXPECT_FALSE(restartPending());
    EXPECT_EQ(readFile(app_ + "\\error.log"),
              "Destination is a folder, file not installed:" + app_ + "\\readme.txt\r\n");
    EXPECT_EQ(readFile(app_ + "\\data.bin"), std::string(40000, 'd'));
    const std::string log = readFile(app_ + "\\setup.log");
    EXPECT_NE(log.find("\r\n" + app_ + "\\error.log\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n" + app_ + "\\data.bin\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("readme.txt"), std::string::npos) << log;
}

// stop() ends a run at its next record and waits for the worker, while the
// worker still sends its updates to the bars this thread owns.
TEST_F(InstallEngineTest, StopEndsARunningInstallation) {
    loadImitationOfManyRecords();

    auto engine = std::make_unique<InstallEngine>(page_.get(), *context_, overallBar_.get(),
                                                  itemBar_.get(), statusText_.get());
    engine->start();
    const DWORD start = GetTickCount();
    engine->stop();
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_EQ(engine->wait(0), WAIT_OBJECT_0);
    engine.reset();

    pumpWaitingMessages();
    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_ABORTED));
    EXPECT_LT(barState(overallBar_.get()).position, 100);
    EXPECT_FALSE(fileExists(probeOutput_));
}

// A stop during an imitation run ends it at the next record, as in a real run:
// the records left are neither paused for nor stepped. The bars belong to
// this thread, so the worker steps only while this thread handles messages;
// the stop comes once the run is well inside its section.
TEST_F(InstallEngineTest, StopEndsAnImitationAtItsNextRecord) {
    loadImitationOfManyRecords();

    InstallEngine engine(page_.get(), *context_, overallBar_.get(), itemBar_.get(),
                         statusText_.get());
    engine.start();
    ASSERT_TRUE(
        pumpMessagesUntil([this] { return barState(overallBar_.get()).position >= 3; }, 10000));
    const int steppedBeforeStop = barState(overallBar_.get()).position;
    const DWORD start = GetTickCount();
    engine.stop();
    const DWORD stopping = GetTickCount() - start;
    pumpWaitingMessages();

    // The record under way when the stop came may still finish.
    EXPECT_LE(barState(overallBar_.get()).position, steppedBeforeStop + 1);
    EXPECT_LT(stopping, 500u);
    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_ABORTED));
    EXPECT_FALSE(fileExists(probeOutput_));
}

// Without an application folder setup.log and error.log would land in the
// current folder, which belongs to someone else: the run is refused before it
// changes anything, and the page is told why. A dry run is refused alike, so
// that it shows what the real run would do.
TEST_F(InstallEngineTest, AnEmptyApplicationFolderIsRefused) {
    for (const char* imitation : {"No", "Yes"}) {
        SCOPED_TRACE(std::string("Imitation=") + imitation);
        // The second record fails, which would write error.log.
        writePackage("EnableUninstaller=Yes\n",
                     "[REGISTRY_ENTRIES]\nkey,HKCU," + testKey_ + "\nkey,HKXX," + testKey_ + "\n");
        context_ = package_.load();
        context_->setVariable("Imitation", imitation);
        context_->setAppDir("");
        PageWindow page;
        const std::string failure = installOn(page);
        ASSERT_EQ(page.commands().size(), 1u);
        EXPECT_EQ(page.commands()[0].first, static_cast<WPARAM>(WZ_INSTALL_DONE));
        EXPECT_EQ(failure, "No installation folder is set: nothing was installed");

        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, testKey_));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey + product_));
        EXPECT_FALSE(fileExists(probeOutput_));
        context_.reset();
        // The package folder is the current folder.
        EXPECT_FALSE(fileExists(package_.file("setup.log")));
        EXPECT_FALSE(fileExists(package_.file("error.log")));
    }
}

// An archive that is gone or is no archive fails the run at its start: the
// failure is caught, nothing is installed or logged, and the page hears a
// normal end with the failure.
TEST_F(InstallEngineTest, AFailedArchiveLeavesNothingAndEndsNormally) {
    const struct {
        const char* name;
        bool present;
    } cases[] = {{"missing", false}, {"not a zip", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePackage("EnableUninstaller=Yes\n", everySection());
        context_ = package_.load();
        // A directory from an earlier installation, so the log has a home.
        CreateDirectoryA(app_.c_str(), nullptr);
        DeleteFileA(package_.file("setup.zip").c_str());
        if (c.present) {
            ASSERT_TRUE(writeFile(package_.file("setup.zip"), "not an archive"));
        }
        PageWindow page;
        const std::string failure = installOn(page);
        ASSERT_EQ(page.commands().size(), 1u);
        EXPECT_EQ(page.commands()[0].first, static_cast<WPARAM>(WZ_INSTALL_DONE));
        // The page learns that the run failed, and why.
        EXPECT_EQ(failure, "File not found: \"setup.zip\"");

        EXPECT_EQ(context_->installOutcome(), InstallOutcome::Failed);

        EXPECT_FALSE(fileExists(app_ + "\\readme.txt"));
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, testKey_));
        EXPECT_FALSE(fileExists(probeOutput_));
        context_.reset();
        EXPECT_FALSE(fileExists(app_ + "\\setup.log"));
        EXPECT_TRUE(directoryExists(app_));
        removeTree(app_);
    }
}

} // namespace

namespace {

// Answers the first file-in-use question with Cancel (replace at restart) and
// every later one with Abort.
class CancelThenAbortQuestion : public InUseQuestion {
public:
    Answer ask(const std::string&) override { return ++asked == 1 ? Cancel : Abort; }
    int asked = 0;
};

// The commas of a typed folder, user name and program group stay inside their
// field in every kind of record: nothing goes to the folder before the comma.
TEST_F(InstallEngineTest, TypedCommasReachEveryKindOfRecordAsTyped) {
    writePackage("EnableUninstaller=Yes\n",
                 "[APPLICATION_FOLDERS]\n%AppDir%\\Data\n"
                 "[APPLICATION_FILES]\nx,readme.txt,%AppDir%\\readme.txt,0,0,0\n"
                 "[REGISTRY_ENTRIES]\nkey,HKCU," +
                     testKey_ + "\nvalue,HKCU," + testKey_ +
                     ",User,S,%UserName%\n"
                     "value,HKCU," +
                     testKey_ +
                     ",Group,S,%OutputProgramGroup%\n"
                     "[SHORTCUTS]\ns,%AppDir%\\Read me,%AppDir%\\readme.txt,,,0,1,%AppDir%\n"
                     "[INI_FILES]\n%AppDir%\\app.ini,Options,User,%UserName%\n");
    context_ = package_.load();
    const std::string typed = app_ + ", Jones";
    context_->setAppDir(typed);
    context_->setVariable("UserName", "Lovelace, Ada");
    context_->setOutputProgramGroup("Acme, Tools");

    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_TRUE(directoryExists(typed + "\\Data"));
    EXPECT_EQ(readFile(typed + "\\readme.txt"), "read me");
    EXPECT_FALSE(directoryExists(app_));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, testKey_, "User"), storedText("Lovelace, Ada"));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, testKey_, "Group"), storedText("Acme, Tools"));
    EXPECT_TRUE(fileExists(typed + "\\Read me.lnk"));
    char user[64] = {};
    GetPrivateProfileStringA("Options", "User", "", user, sizeof user,
                             (typed + "\\app.ini").c_str());
    EXPECT_STREQ(user, "Lovelace, Ada");
    EXPECT_FALSE(fileExists(typed + "\\error.log"));
    const std::string log = readFile(typed + "\\setup.log");
    EXPECT_NE(log.find("\r\n" + typed + "\\readme.txt\r\n"), std::string::npos) << log;
}

// A file record whose destination is a folder leaves the folder and what it
// holds as they are, whatever its flags and overwrite mode: it is not moved
// aside, not asked about, not scheduled for a restart, and not logged.
TEST_F(InstallEngineTest, AFileRecordNeverReplacesAFolder) {
    for (const char* flagsAndMode : {"0,0", "32,0", "0,1", "8,3"}) {
        SCOPED_TRACE(flagsAndMode);
        writePackage("EnableUninstaller=Yes\n",
                     std::string("[APPLICATION_FILES]\nx,readme.txt,%AppDir%\\Tools,") +
                         flagsAndMode + ",0\nx,data.bin,%AppDir%\\data.bin,0,0,0\n");
        ASSERT_TRUE(CreateDirectoryA(app_.c_str(), nullptr) || directoryExists(app_));
        ASSERT_TRUE(CreateDirectoryA((app_ + "\\Tools").c_str(), nullptr));
        ASSERT_TRUE(writeFile(app_ + "\\Tools\\other.txt", "another product's"));
        context_ = package_.load();
        AbortingQuestion question;
        PageWindow page;

        installOn(page, &question);

        EXPECT_TRUE(question.asked.empty());
        EXPECT_FALSE(restartPending());
        EXPECT_EQ(readFile(app_ + "\\Tools\\other.txt"), "another product's");
        EXPECT_FALSE(fileExists(app_ + "\\Tools001"));
        EXPECT_EQ(readFile(app_ + "\\error.log"),
                  "Destination is a folder, file not installed:" + app_ + "\\Tools\r\n");
        const std::string log = readFile(app_ + "\\setup.log");
        EXPECT_EQ(log.find("Tools"), std::string::npos) << log;
        EXPECT_NE(log.find(app_ + "\\data.bin"), std::string::npos) << log;
        context_.reset();
        DeleteFileA((app_ + "\\Tools\\other.txt").c_str());
        RemoveDirectoryA((app_ + "\\Tools").c_str());
        for (const char* name : {"error.log", "setup.log", "data.bin"})
            DeleteFileA((app_ + "\\" + name).c_str());
    }
}

// A destination that is still not a full path after expansion (a variable
// written in the wrong case stays as written) fails in every kind of record
// with an error.log line, creates nothing in the current folder and is never
// logged; a bare INI file name still means the Windows folder.
TEST_F(InstallEngineTest, ADestinationThatIsNotAFullPathFailsAndIsReported) {
    writePackage("EnableUninstaller=Yes\n",
                 "[APPLICATION_FOLDERS]\n%AppDIR%\\Data\n"
                 "[APPLICATION_FILES]\nx,readme.txt,%AppDIR%\\readme.txt,0,0,0\n"
                 "x,data.bin,data.bin,0,0,0\n"
                 "[SHORTCUTS]\ns,%AppDIR%\\Readme,%AppDir%\\readme.txt,,,0,1,\n"
                 "[INI_FILES]\n%AppDIR%\\app.ini,Options,Mode,Full\n");
    context_ = package_.load();

    install();

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_DONE));
    EXPECT_EQ(readFile(app_ + "\\error.log"),
              "Folder is not a full path:%AppDIR%\\Data\r\n"
              "Destination is not a full path:%AppDIR%\\readme.txt\r\n"
              "Destination is not a full path:data.bin\r\n"
              "Shortcut path is not a full path:%AppDIR%\\Readme\r\n"
              "INI file is not a full path:%AppDIR%\\app.ini\r\n");
    // The package folder is the current folder.
    EXPECT_FALSE(directoryExists(package_.file("%AppDIR%")));
    EXPECT_FALSE(fileExists(package_.file("data.bin")));
    EXPECT_FALSE(fileExists(package_.file("Readme.lnk")));
    const std::string log = readFile(app_ + "\\setup.log");
    EXPECT_EQ(log.find("%AppDIR%"), std::string::npos) << log;
    EXPECT_EQ(log.find("\r\ndata.bin"), std::string::npos) << log;
}

// A run that cannot succeed is refused before it changes anything: no product
// name (the registration would land on the Uninstall key itself), and an
// application folder that is relative or too long for the package's files.
TEST_F(InstallEngineTest, ARunWithoutAProductNameOrAWorkableFolderIsRefused) {
    const struct {
        const char* productName; // null: the test's own
        std::string appDir;      // empty: the test's own
        const char* failure;
    } cases[] = {
        {"", "", "The package names no product (ProductName is empty): nothing was installed"},
        {nullptr, "Tool", "The folder must be a full path"},
        {nullptr, std::string(), "The path is too long"},
        {nullptr, "C:\\Tools<Old>", "A folder name cannot contain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        writePackage("EnableUninstaller=Yes\n",
                     "[APPLICATION_FOLDERS]\n%AppDir%\n[APPLICATION_FILES]\n"
                     "x,readme.txt,%AppDir%\\Sub Folder\\readme.txt,0,0,0\n"
                     "[REGISTRY_ENTRIES]\nkey,HKCU," +
                         testKey_ + "\n");
        context_ = package_.load();
        if (c.productName)
            context_->setVariable("ProductName", c.productName);
        // Long enough for the folder, not for the file below it.
        const std::string tooLong = "C:\\" + std::string(kLongestFolderPath - 3 - 10, 'x');
        context_->setAppDir(c.appDir.empty() ? (c.productName ? app_ : tooLong) : c.appDir);
        PageWindow page;

        const std::string failure = installOn(page);

        EXPECT_EQ(failure.find(c.failure), 0u) << failure;
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, testKey_));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey + product_));
        EXPECT_FALSE(storedValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName").present);
        EXPECT_FALSE(directoryExists(app_));
        EXPECT_FALSE(directoryExists(tooLong));
        EXPECT_FALSE(fileExists(probeOutput_));
        context_.reset();
    }
}

// An aborted run that already handed a file to replacement at restart takes
// the replacement back with the rest, and so needs no restart.
TEST_F(InstallEngineTest, AnAbortedRunCancelsItsReplacementsAtRestart) {
    writePackage("EnableUninstaller=Yes\n", "[APPLICATION_FOLDERS]\n%AppDir%\n"
                                            "[APPLICATION_FILES]\n"
                                            "x,readme.txt,%AppDir%\\first.txt,32,0,0\n"
                                            "x,readme.txt,%AppDir%\\second.txt,32,0,0\n");
    CreateDirectoryA(app_.c_str(), nullptr);
    ASSERT_TRUE(writeFile(app_ + "\\first.txt", "old"));
    ASSERT_TRUE(writeFile(app_ + "\\second.txt", "old"));
    const HANDLE first = CreateFileA((app_ + "\\first.txt").c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    const HANDLE second = CreateFileA((app_ + "\\second.txt").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    context_ = package_.load();
    const StoredValue pendingBefore =
        storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, "PendingFileRenameOperations");
    CancelThenAbortQuestion question;

    install(&question);
    CloseHandle(first);
    CloseHandle(second);

    EXPECT_EQ(command(), static_cast<WPARAM>(WZ_INSTALL_ABORTED));
    EXPECT_EQ(question.asked, 2);
    EXPECT_FALSE(restartPending());
    EXPECT_EQ(storedValue(HKEY_LOCAL_MACHINE, sessionManagerKey, "PendingFileRenameOperations"),
              pendingBefore);
    EXPECT_EQ(readFile(app_ + "\\first.txt"), "old");
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((app_ + "\\new*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the copy waiting for the restart stays";
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}

} // namespace
