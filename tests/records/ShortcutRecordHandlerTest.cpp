/*
 * Runs ShortcutRecordHandler::process on shortcut records and checks the saved files by reading
 * them back: shell links through the shell's IShellLink loader plus the raw file header, and
 * internet shortcuts through their INI text. The fixture gives the handler a SetupContext with
 * AppDir, AppSCFolder and Empty set, a real UninstallLog and ErrorLog in a scratch folder, and a
 * hidden static window as its status line. COM is initialised before the handler is made, and the
 * handler is destroyed before the window and COM go away. Each test then compares the folders and
 * files logged, the messages reported and what exists on disk.
 */
#include "setup/records/ShortcutRecordHandler.h"

#include "setup/config/SetupContext.h"
#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/ComPointer.h"
#include "tests/records/RecordTestSupport.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// What a saved shell link holds, read back through the shell.
struct Link {
    // Stays false when creating, querying or loading the link fails; the other fields are then
    // left empty or zero.
    bool loaded = false;
    std::string target;
    std::string arguments;
    std::string iconFile;
    int iconIndex = 0;
    int showCommand = 0;
    std::string workingDirectory;
};

// Returns at the first failing step, so loaded=false means nothing was read. The path is converted
// in the ANSI code page, and SLGP_RAWPATH asks for the target as stored, without expanding
// environment strings.
Link loadLink(const std::string& path) {
    Link link;
    ComPointer<IShellLinkA> shellLink;
    ComPointer<IPersistFile> persist;
    WCHAR widePath[MAX_PATH];
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                shellLink.receive())) ||
        FAILED(shellLink->QueryInterface(IID_IPersistFile, persist.receive())) ||
        !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH) ||
        FAILED(persist->Load(widePath, STGM_READ)))
        return link;
    link.loaded = true;
    // One buffer serves every getter. Clearing its first byte before each call means a getter that
    // writes nothing gives an empty string instead of the previous field.
    char text[1024];
    text[0] = '\0';
    shellLink->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    link.target = text;
    text[0] = '\0';
    shellLink->GetArguments(text, sizeof text);
    link.arguments = text;
    text[0] = '\0';
    shellLink->GetIconLocation(text, sizeof text, &link.iconIndex);
    link.iconFile = text;
    // Wine's loader does not restore the show command: it is read from the
    // link's header, a 32-bit little-endian number at offset 60.
    const std::string header = readFile(path);
    // The loop reads bytes 63 down to 60 and multiplies by 256 each step, so bytes 01 00 00 00
    // give 1, which is SW_SHOWNORMAL. A file shorter than 64 bytes leaves 0.
    if (header.size() >= 64)
        for (int index = 3; index >= 0; --index)
            link.showCommand =
                link.showCommand * 256 + static_cast<unsigned char>(header[60 + index]);
    text[0] = '\0';
    shellLink->GetWorkingDirectory(text, sizeof text);
    link.workingDirectory = text;
    return link;
}

// Reads URL from the InternetShortcut section. When the file or key is absent it returns
// "(missing)", which never equals an expected URL.
std::string urlOf(const std::string& path) {
    char url[1024] = {};
    GetPrivateProfileStringA("InternetShortcut", "URL", "(missing)", url, sizeof url, path.c_str());
    return url;
}

// A handler over a real uninstall log and error log, with the shortcut folders
// below the test's scratch folder and a status line of its own.
class ShortcutRecordTest : public testing::Test {
protected:
    void SetUp() override {
        // Paired with CoUninitialize in TearDown; the CoCreateInstance in loadLink depends on it.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // The window is the handler's status line, which its constructor and destructor write, as
        // ShowsItsStatusWhileItLives checks.
        statusText = CreateWindowA("STATIC", "before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(statusText, nullptr);
        context.setVariable("AppDir", folder / "App");
        context.setVariable("AppSCFolder", folder / "Menu\\Group");
        // Expands to nothing, for the empty-link-path test.
        context.setVariable("Empty", "");
        CreateDirectoryA((folder / "App").c_str(), nullptr);
        // A real target file for the links to point at.
        std::ofstream(folder / "App\\app.exe") << "MZ";
        // Where the driver leaves the log when the shortcuts are made.
        log.setFileClass(UninstallLog::SystemFiles);
        handler = std::make_unique<ShortcutRecordHandler>(context, log, errors, statusText);
    }
    void TearDown() override {
        // The handler goes first because its destructor clears the status window's text, so the
        // window must still exist.
        handler.reset();
        DestroyWindow(statusText);
        CoUninitialize();
    }

    // Reads the status window's current text, at most 255 characters.
    std::string status() const {
        char text[256] = {};
        GetWindowTextA(statusText, text, sizeof text);
        return text;
    }

    ScratchFolder folder;
    SetupContext context;
    UninstallLog log{folder.path(), "setup.log", 1, false};
    ErrorLog errors{folder.path(), log};
    HWND statusText = nullptr;
    std::unique_ptr<ShortcutRecordHandler> handler;
};

TEST_F(ShortcutRecordTest, ShowsItsStatusWhileItLives) {
    EXPECT_EQ(status(), "Create shortcuts");
    handler.reset();
    EXPECT_EQ(status(), "");
}

TEST_F(ShortcutRecordTest, MakesTheProgramGroupAndAPlainLink) {
    // After the type come the link path without extension, target, arguments, icon file, icon
    // index, show command and working directory; empty trailing fields give the defaults checked
    // below.
    EXPECT_TRUE(handler->process("s,%AppSCFolder%\\My App,%AppDir%\\app.exe,,,,,"));

    // Variables in the path and target are expanded, and .lnk is appended to the path.
    const std::string link = folder / "Menu\\Group\\My App.lnk";
    EXPECT_TRUE(fileExists(link));
    const Link saved = loadLink(link);
    ASSERT_TRUE(saved.loaded);
    EXPECT_EQ(saved.target, folder / "App\\app.exe");
    EXPECT_EQ(saved.arguments, "");
    EXPECT_EQ(saved.iconFile, "");
    EXPECT_EQ(saved.iconIndex, 0);
    EXPECT_EQ(saved.showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(saved.workingDirectory, "");

    // Each folder made is logged under the current class, outermost first;
    // the link under the shortcut class.
    EXPECT_EQ(log.entries("APPFOLDERS"), (Texts{folder / "Menu", folder / "Menu\\Group"}));
    // APPFILES starts with setup.log in every test, ahead of any record's file.
    EXPECT_EQ(log.entries("APPFILES"), (Texts{folder / "setup.log", link}));
    // The handler leaves the log's file class as it found it, though it logs the link under
    // another class.
    EXPECT_EQ(log.fileClass(), UninstallLog::SystemFiles);
    EXPECT_TRUE(errors.messages().empty());

    // A second link in the same folder makes no folder.
    EXPECT_TRUE(handler->process("s,%AppSCFolder%\\Second,%AppDir%\\app.exe"));
    // Menu and Group exist by now, so the count stays at two.
    EXPECT_EQ(log.entries("APPFOLDERS").size(), 2u);
}

TEST_F(ShortcutRecordTest, SetsEveryPropertyOfAShellLink) {
    const std::string target = folder / "App\\app.exe";
    // Arguments are stored as written: %AppDir% is not expanded and &comma; is not decoded, unlike
    // the target, whose %AppDir% is expanded.
    const struct {
        std::string fields; // arguments, icon file, icon index, show command, working directory
        Link expected;
    } cases[] = {
        {"-a \"b c\" %AppDir%,C:\\Icons\\app.ico,3,7,C:\\Work",
         {true, target, "-a \"b c\" %AppDir%", "C:\\Icons\\app.ico", 3, 7, "C:\\Work"}},
        {",C:\\Icons\\app.ico,abc,3,", {true, target, "", "C:\\Icons\\app.ico", 0, 3, ""}},
        {",,5,  2x,", {true, target, "", "", 0, 2, ""}},
        {"&comma;x,,,,", {true, target, "&comma;x", "", 0, SW_SHOWNORMAL, ""}},
    };
    int number = 0;
    // A non-numeric icon index gives 0, and with no icon file the index 5 is not kept either. The
    // show command "  2x" reads as 2, skipping leading blanks and stopping at the x; an empty one
    // falls back to SW_SHOWNORMAL.
    for (const auto& c : cases) {
        const std::string path = folder / ("Link" + std::to_string(++number));
        const std::string record = "s," + path + ",%AppDir%\\app.exe," + c.fields;
        EXPECT_TRUE(handler->process(record)) << record;
        const Link saved = loadLink(path + ".lnk");
        EXPECT_TRUE(saved.loaded) << record;
        EXPECT_EQ(saved.target, c.expected.target) << record;
        EXPECT_EQ(saved.arguments, c.expected.arguments) << record;
        EXPECT_EQ(saved.iconFile, c.expected.iconFile) << record;
        EXPECT_EQ(saved.iconIndex, c.expected.iconIndex) << record;
        EXPECT_EQ(saved.showCommand, c.expected.showCommand) << record;
        EXPECT_EQ(saved.workingDirectory, c.expected.workingDirectory) << record;
    }
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(ShortcutRecordTest, OnlyTheFirstCharacterOfTheTypeCountsAndItsCase) {
    // "shell" is accepted because only its first letter s is looked at.
    EXPECT_TRUE(handler->process("shell," + folder.path() + "\\Shell,%AppDir%\\app.exe"));
    EXPECT_FALSE(handler->process("S," + folder.path() + "\\Upper,%AppDir%\\app.exe"));
    EXPECT_FALSE(handler->process("," + folder.path() + "\\Untyped,%AppDir%\\app.exe"));
    // A folder made before the type is looked at stays made and logged.
    EXPECT_FALSE(handler->process("x," + folder.path() + "\\New\\Link,%AppDir%\\app.exe"));

    EXPECT_TRUE(fileExists(folder / "Shell.lnk"));
    EXPECT_FALSE(fileExists(folder / "Upper.lnk"));
    EXPECT_FALSE(fileExists(folder / "Upper.url"));
    EXPECT_TRUE(directoryExists(folder / "New"));
    EXPECT_EQ(errors.messages(),
              (Texts{"Unknown link type:S", "Unknown link type:", "Unknown link type:x"}));
    // New is logged although no link was saved in it.
    EXPECT_EQ(log.entries("APPFOLDERS"), Texts{folder / "New"});
    EXPECT_EQ(log.entries("APPFILES"), (Texts{folder / "setup.log", folder / "Shell.lnk"}));
}

TEST_F(ShortcutRecordTest, MakesInternetShortcutsWithEitherLetter) {
    // i and w both make a .url file. The field after the URL is dropped, and %AppDir% in a URL is
    // kept literally.
    EXPECT_TRUE(handler->process("i," + folder.path() + "\\Site,http://example.com/a,b"));
    EXPECT_TRUE(handler->process("w," + folder.path() + "\\Web\\Site,http://example.com/a,b"));
    EXPECT_TRUE(handler->process("i," + folder.path() + "\\Bare,www.example.com"));
    EXPECT_TRUE(handler->process("i," + folder.path() + "\\Unexpanded,http://x/%AppDir%"));

    EXPECT_EQ(urlOf(folder / "Site.url"), "http://example.com/a");
    // Both letters give byte-identical files, and the Web folder the second one needed is logged.
    EXPECT_EQ(readFile(folder / "Web\\Site.url"), readFile(folder / "Site.url"));
    // The default protocol is the shell's business: Windows writes
    // "http://www.example.com/", Wine keeps the text as given.
    const std::string bare = urlOf(folder / "Bare.url");
    EXPECT_TRUE(bare == "http://www.example.com/" || bare == "www.example.com") << bare;
    EXPECT_EQ(urlOf(folder / "Unexpanded.url"), "http://x/%AppDir%");
    EXPECT_EQ(log.entries("APPFOLDERS"), Texts{folder / "Web"});
    EXPECT_EQ(log.entries("APPFILES"),
              (Texts{folder / "setup.log", folder / "Site.url", folder / "Web\\Site.url",
                     folder / "Bare.url", folder / "Unexpanded.url"}));
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(ShortcutRecordTest, AnEmptyLinkPathIsReported) {
    // Three routes to an empty path: an empty field, a variable that expands to nothing, and a
    // record that ends before the field. Each gives the same message and no file.
    EXPECT_FALSE(handler->process("s,,%AppDir%\\app.exe"));
    EXPECT_FALSE(handler->process("i,%Empty%,http://example.com/"));
    EXPECT_FALSE(handler->process("s"));
    EXPECT_FALSE(handler->process(""));
    EXPECT_EQ(errors.messages(), Texts(4, "bad format Shortcut record:link path is empty"));
    EXPECT_EQ(log.entries("APPFILES"), Texts{folder / "setup.log"});
}

TEST_F(ShortcutRecordTest, ADirectoryThatCannotBeMadeGivesTwoMessages) {
    // A plain file named "file" stands where a folder is needed, so file\\sub cannot be made; the
    // Q: drive is expected to be absent on the test machine.
    std::ofstream(folder / "file") << "not a folder";
    const std::string directory = folder / "file\\sub";
    EXPECT_FALSE(handler->process("s," + directory + "\\Link,%AppDir%\\app.exe"));
    const std::string noDrive = "Q:\\Nowhere";
    EXPECT_FALSE(handler->process("i," + noDrive + "\\Site,http://example.com/"));
    // Each failure reports the folder first and then the save of the file inside it, and nothing
    // is logged.
    EXPECT_EQ(errors.messages(), (Texts{"can't make dir for shortcut:" + directory,
                                        "can't save shortcut:" + directory + "\\Link.lnk",
                                        "can't make dir for shortcut:" + noDrive,
                                        "can't save shortcut:" + noDrive + "\\Site.url"}));
    EXPECT_TRUE(log.entries("APPFOLDERS").empty());
    EXPECT_EQ(log.entries("APPFILES"), Texts{folder / "setup.log"});
}

TEST_F(ShortcutRecordTest, NamesWithoutAFullPathAreRefusedWithoutANameAreSaved) {
    // No full path: it would land in whatever the current directory is.
    const std::string bare = uniqueName("Bare");
    EXPECT_FALSE(handler->process("s," + bare + ",%AppDir%\\app.exe"));
    // The context defines AppDir, and the message shows %APPDIR% left unexpanded, so the path
    // stays relative and is refused.
    EXPECT_FALSE(handler->process("s,%APPDIR%\\Link,%AppDir%\\app.exe"));
    EXPECT_FALSE(fileExists(bare + ".lnk"));
    EXPECT_EQ(errors.messages(), (Texts{"Shortcut path is not a full path:" + bare,
                                        "Shortcut path is not a full path:%APPDIR%\\Link"}));

    // A trailing backslash leaves an empty name: the file is ".lnk".
    EXPECT_TRUE(handler->process("s," + folder.path() + "\\Dir\\,%AppDir%\\app.exe"));
    EXPECT_TRUE(fileExists(folder / "Dir\\.lnk"));

    EXPECT_EQ(log.entries("APPFOLDERS"), Texts{folder / "Dir"});
    EXPECT_EQ(log.entries("APPFILES"), (Texts{folder / "setup.log", folder / "Dir\\.lnk"}));
}

TEST_F(ShortcutRecordTest, ALinkWithoutTargetIsSavedOrReportedNeverBoth) {
    const std::string path = folder / "NoTarget";
    // The shell may accept or refuse an empty target, so either outcome passes. A saved link must
    // be logged without errors, and a refusal must leave no file.
    const bool saved = handler->process("s," + path);
    EXPECT_EQ(fileExists(path + ".lnk"), saved);
    if (saved) {
        EXPECT_TRUE(errors.messages().empty());
        EXPECT_EQ(log.entries("APPFILES").back(), path + ".lnk");
    } else {
        EXPECT_EQ(errors.messages(), Texts{"can't save shortcut:" + path + ".lnk"});
    }
}

TEST_F(ShortcutRecordTest, PathsBeyondTheLimitAreRefused) {
    // The whole file path must fit 260 characters with its terminator.
    const std::string base = folder.path() + "\\";
    // MAX_PATH-1-4 is 255, so fits is 255 characters; with .lnk that makes 259, plus the
    // terminator 260. tooLong is one character over.
    const std::string fits = base + std::string(MAX_PATH - 1 - 4 - base.size(), 'n');
    const std::string tooLong = fits + "m";
    EXPECT_TRUE(handler->process("s," + fits + ",%AppDir%\\app.exe"));
    EXPECT_TRUE(fileExists(fits + ".lnk"));
    EXPECT_FALSE(handler->process("s," + tooLong + ",%AppDir%\\app.exe"));
    EXPECT_FALSE(fileExists(tooLong + ".lnk"));

    // A directory beyond the limit is not made, and the link is refused too.
    const std::string deep = base + std::string(150, 'a') + "\\" + std::string(150, 'b');
    EXPECT_FALSE(handler->process("i," + deep + "\\Site,http://example.com/"));
    // Not even the first level is made, so the length is checked before any folder is created.
    EXPECT_FALSE(directoryExists(base + std::string(150, 'a')));

    EXPECT_EQ(errors.messages(), (Texts{"can't save shortcut:" + tooLong + ".lnk",
                                        "can't make dir for shortcut:" + deep,
                                        "can't save shortcut:" + deep + "\\Site.url"}));
    EXPECT_TRUE(log.entries("APPFOLDERS").empty());
    EXPECT_EQ(log.entries("APPFILES"), (Texts{folder / "setup.log", fits + ".lnk"}));
}

// Hostile records end in a result and a message each, never in a crash, a
// stray file or a folder made on the way.
TEST_F(ShortcutRecordTest, AnyBytesInARecordAreHandled) {
    std::string noise;
    for (int byte = 1; byte < 256; ++byte)
        noise += static_cast<char>(byte);
    // The first field of the noise ends at its comma: bytes 1 to 43.
    const std::string noiseName = noise.substr(0, noise.find(','));
    const std::string backslashes(5000, '\\');
    const std::string longName(100000, 'x');

    // Any bytes as target and arguments: the link is made all the same.
    EXPECT_TRUE(handler->process("s," + folder.path() + "\\Noise," + noise));
    // No full path, however long: nothing is made.
    EXPECT_FALSE(handler->process("i," + noise));
    // A path of nothing but backslashes is also refused as not a full path.
    EXPECT_FALSE(handler->process("s," + backslashes));
    EXPECT_FALSE(handler->process("w," + longName + ",http://example.com/"));

    // Messages quote only the path field, so the noise message ends at byte 43.
    EXPECT_EQ(errors.messages(), (Texts{"Shortcut path is not a full path:" + noiseName,
                                        "Shortcut path is not a full path:" + backslashes,
                                        "Shortcut path is not a full path:" + longName}));
    EXPECT_TRUE(log.entries("APPFOLDERS").empty());
    EXPECT_EQ(log.entries("APPFILES"), (Texts{folder / "setup.log", folder / "Noise.lnk"}));
    EXPECT_TRUE(fileExists(folder / "Noise.lnk"));
}

} // namespace
