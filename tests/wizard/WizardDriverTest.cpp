// The wizard's driver, its dialogs and its backdrop in this process, with the
// real windows and dialog templates. Stand-in pages end themselves with the
// command a script gives them, so the driver's walk through the steps can be
// followed; the dialogs are answered from a second thread, as a person would.
#include "setup/config/SetupContext.h"
#include "setup/errors/FileException.h"
#include "setup/install/WizardCommands.h"
#include "setup/system/Restart.h"
#include "setup/wizard/framework/FailureCapture.h"
#include "setup/wizard/framework/Picture.h"
#include "setup/wizard/framework/ProcessValues.h"
#include "setup/wizard/framework/WizardPage.h"
#include "setup/wizard/framework/WizardPage.h"
#include "setup/wizard/pages/FileInUseDialog.h"
#include "setup/wizard/windows/BackgroundPainter.h"
#include "setup/wizard/windows/SetupWindow.h"
#include "setup/wizard/windows/WizardSteps.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestFiles.h"
#include "tests/wizard/WizardTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using testing_support::clickButton;
using testing_support::ScratchFolder;
using testing_support::staticTexts;
using testing_support::waitForWindow;
using wizard_tests::installProbe;
using wizard_tests::probeRun;

namespace {

// The language document every test context gets; the restart test waits for a box captioned with
// entry 10 and expects entry 11 as its only text, so these two keys supply the restart question.
const char* const kLanguageTexts = "[STRINGS]\r\n"
                                   "10=Restart\r\n"
                                   "11=Restart Windows now?\r\n";

// Builds a fresh context for one test, holding a language document and the variables the dialogs
// read. Each test makes its own, so a variable set by one test never reaches another.
std::unique_ptr<SetupContext> makeContext() {
    // The licence and readme templates hold rich-edit controls, as in setup.exe.
    static const HMODULE richEdit = LoadLibraryA("RICHED32.DLL");
    (void)richEdit;
    auto context = std::make_unique<SetupContext>();
    context->setLanguageDocument(std::make_unique<IniDocument>(kLanguageTexts));
    context->setVariable("SysReqAnyWindows", "Y");
    // ExitSetupTitle is the caption the exit-confirmation test waits for, and ExitSetupText1 is
    // the single static text it expects to find in that dialog.
    context->setVariable("ExitSetupTitle", "Leave the setup?");
    context->setVariable("ExitSetupText1", "Setup is not complete.");
    context->setVariable("ExitExit", "Exit");
    context->setVariable("ExitResume", "Resume");
    return context;
}

// The page slots as the loader sets them for the enabled pages.
void enablePages(SetupContext& context, std::initializer_list<PageIndex> pages) {
    // Listed slots are marked with 1. Progress and Completion are enabled whatever the list says,
    // so an empty list gives the unattended walk that shows only the progress page.
    for (PageIndex page : pages)
        context.setPageSlot(page, 1);
    context.setPageSlot(PageIndex::Progress, 1);
    context.setPageSlot(PageIndex::Completion, 1);
    // The first page is the enabled one with the lowest index between Language and Start, because
    // the loop runs downwards and keeps overwriting. With Language and Welcome both enabled it
    // ends on Language; with none enabled in that range, Progress stays first.
    PageIndex first = PageIndex::Progress;
    for (int page = static_cast<int>(PageIndex::Start);
         page >= static_cast<int>(PageIndex::Language); --page)
        if (context.pageSlot(static_cast<PageIndex>(page)) == 1)
            first = static_cast<PageIndex>(page);
    context.setFirstPage(first);
}

// What the stand-in pages do, and what they saw.
struct Script {
    // A page whose turn lies past the end of this list ends with WZ_EXIT, so a short list also
    // ends the run.
    std::vector<int> endings; // the command each shown page ends with, in turn
    // Each page appends itself as it initialises, so this records every showing in the order the
    // driver made them, repeats included.
    std::vector<PageIndex> shown;
    // When set, every page loads a language that does not exist; the failure test expects this to
    // come out of runWizard as a FileException for Missing.dat.
    bool failInPage = false;
};

class ScriptedPage : public WizardPage {
public:
    // Holds references only, so the Script must outlive the run; each test keeps it on its own
    // stack around runWizard.
    ScriptedPage(HWND dialog, SetupContext& context, Script& script, PageIndex page)
        : WizardPage(dialog, context), script_(script), page_(page) {}

    bool onInitDialog() override {
        // The turn is read before the page records itself, so the first showing takes endings[0],
        // the second endings[1], and so on.
        const std::size_t turn = script_.shown.size();
        script_.shown.push_back(page_);
        if (script_.failInPage)
            context().loadLanguage("Missing");
        const int ending = turn < script_.endings.size() ? script_.endings[turn] : WZ_EXIT;
        // The ending is posted rather than handled at once, so initialisation finishes first and
        // the command then arrives through onCommand, the way a button click would.
        PostMessageA(dialog(), WM_COMMAND, static_cast<WPARAM>(ending), 0);
        return true;
    }

    bool onCommand(int id, int notification) override {
        // Every id from WZ_RESUME to WZ_RUN_APPLICATION ends the page with that id as the result
        // the driver sees; any other id goes to the base page's handling.
        if (id >= WZ_RESUME && id <= WZ_RUN_APPLICATION) {
            end(id);
            return true;
        }
        return WizardPage::onCommand(id, notification);
    }

private:
    Script& script_;
    PageIndex page_;
};

class ScriptedFactory : public PageFactory {
public:
    ScriptedFactory(SetupContext& context, Script& script, PageIndex page)
        : PageFactory(context), script_(script), page_(page) {}
    std::unique_ptr<WizardPage> createPage(HWND dialog) override {
        return std::make_unique<ScriptedPage>(dialog, context(), script_, page_);
    }

private:
    Script& script_;
    PageIndex page_;
};

class ScriptedPages : public PageSet {
public:
    explicit ScriptedPages(Script& script, PageIndex missing = PageIndex::None)
        : script_(script), missing_(missing) {}
    std::unique_ptr<PageFactory> factoryFor(PageIndex page, SetupContext& context) override {
        if (page == missing_)
            return nullptr;
        return std::make_unique<ScriptedFactory>(context, script_, page);
    }

private:
    Script& script_;
    PageIndex missing_;
};

// Runs the wizard over the stand-in pages until its window is gone, the way
// the entry point does; returns the quit message's value and throws what a
// window or page kept.
int runWizard(SetupContext& context, PageSet& pages) {
    // The comma expression registers the window class on the first call of runWizard and never
    // again in this process.
    static const bool registered = (SetupWindow::registerClass(), true);
    (void)registered;
    // The window lives on this stack frame, so it is destroyed when runWizard returns or throws.
    SetupWindow window(context, pages);
    window.create();
    MSG message;
    // GetMessageA returns 0 on WM_QUIT and -1 on error, and either ends the loop; after a WM_QUIT,
    // message.wParam holds the value given to PostQuitMessage.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The failure is rethrown only after the loop, so a failure kept by a window or page leaves
    // this function once no wizard window is left.
    rethrowCapturedFailure();
    return static_cast<int>(message.wParam);
}

// Runs one scripted walk over a fresh context and returns the pages in the order they were shown;
// every walk is expected to end with 0.
std::vector<PageIndex> walk(std::initializer_list<PageIndex> enabled, std::vector<int> endings) {
    auto context = makeContext();
    enablePages(*context, enabled);
    Script script;
    script.endings = std::move(endings);
    ScriptedPages pages(script);
    EXPECT_EQ(runWizard(*context, pages), 0);
    return script.shown;
}

using P = PageIndex;

TEST(WizardDriver, WalksThePagesTheSlotsEnable) {
    // Welcome's Next leads to Progress and then to Finish, with each showing taking the next
    // ending.
    EXPECT_EQ(walk({P::Welcome, P::Finish}, {WZ_NEXT, WZ_NEXT, WZ_NEXT}),
              (std::vector<P>{P::Welcome, P::Progress, P::Finish}));
    // Traced: Language, Welcome, License, Back to Welcome, Back to Language, then forward through
    // Welcome, License, Progress and Finish. That is nine endings for nine showings.
    EXPECT_EQ(
        walk({P::Language, P::Welcome, P::License, P::Finish},
             {WZ_NEXT, WZ_NEXT, WZ_BACK, WZ_BACK, WZ_NEXT, WZ_NEXT, WZ_NEXT, WZ_NEXT, WZ_NEXT}),
        (std::vector<P>{P::Language, P::Welcome, P::License, P::Welcome, P::Language, P::Welcome,
                        P::License, P::Progress, P::Finish}));
    // The first page shown offers no Back; one that arrives all the same
    // shows the page again instead of ending the run without a question.
    EXPECT_EQ(walk({P::License, P::Finish}, {WZ_BACK, WZ_EXIT}),
              (std::vector<P>{P::License, P::License}));
    // Exit from a page ends the run.
    EXPECT_EQ(walk({P::Welcome, P::TargetDirectory}, {WZ_NEXT, WZ_EXIT}),
              (std::vector<P>{P::Welcome, P::TargetDirectory}));
    // An unattended run shows only the progress page.
    EXPECT_EQ(walk({}, {WZ_NEXT}), (std::vector<P>{P::Progress}));
}

TEST(WizardDriver, AStepWithoutAPageEndsTheRun) {
    // License is enabled but has no factory, so Welcome's Next reaches a step with no page. The
    // run ends with 0, only Welcome is recorded, and the second ending is never used.
    auto context = makeContext();
    enablePages(*context, {P::Welcome, P::License});
    Script script;
    script.endings = {WZ_NEXT, WZ_NEXT};
    ScriptedPages pages(script, P::License);
    EXPECT_EQ(runWizard(*context, pages), 0);
    EXPECT_EQ(script.shown, (std::vector<P>{P::Welcome}));
}

TEST(WizardDriver, AFailureInsideAPageReachesTheCallerAfterTheWindowsAreGone) {
    auto context = makeContext();
    enablePages(*context, {P::Welcome});
    Script script;
    script.failInPage = true;
    ScriptedPages pages(script);
    // The exception has to come out of runWizard itself; a run that returns normally fails the
    // test.
    try {
        runWizard(*context, pages);
        FAIL() << "no failure arrived";
    } catch (const FileException& e) {
        EXPECT_EQ(e.fileName(), "Missing.dat");
        // 2 is the system's file-not-found error code.
        EXPECT_EQ(e.code(), 2);
    }
    // No main wizard window may remain once the failure has reached the caller.
    EXPECT_EQ(FindWindowA(kMainWindowClassName, nullptr), nullptr);
    // The rethrow clears the kept failure, so the next run starts without one.
    EXPECT_FALSE(failureCaptured());
    // The thread's queue holds no quit message that would close the next box.
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Runs `answer` on a second thread while the wizard runs on this one.
class Answerer {
public:
    // The thread starts when the object is made and is joined when it leaves scope, even if the
    // wizard throws. The tests close a block around it so that everything the thread wrote is
    // visible before it is checked.
    explicit Answerer(std::function<void()> answer) : thread_(std::move(answer)) {}
    ~Answerer() { thread_.join(); }

private:
    std::thread thread_;
};

// A scratch folder with a viewer and an application installed as probes; probeRun later tells
// whether either one was started. The declaration order matters: folder exists before viewer is
// built from its path.
struct CompletionFolder {
    ScratchFolder folder;
    std::string viewer = folder / "viewer.exe";
    std::string application;

    CompletionFolder() {
        // The subfolder is created before the application probe is installed into it.
        CreateDirectoryA((folder / "My App").c_str(), nullptr);
        application = folder / "My App\\app.exe";
        installProbe(viewer);
        installProbe(application);
    }
};

TEST(WizardCompletion, AnImitationRunOpensAndStartsNothing) {
    CompletionFolder files;
    auto context = makeContext();
    enablePages(*context, {P::Finish});
    // An imitation run with both the readme and the application requested; neither may be started.
    context->setVariable("Imitation", "Y");
    context->setVariable("FinalReadmePathname", files.viewer);
    context->setVariable("Application_Pathname", files.application);
    context->setViewReadmeRequested(true);
    context->setRunApplicationRequested(true);
    Script script;
    script.endings = {WZ_NEXT, WZ_NEXT};
    ScriptedPages pages(script);
    EXPECT_EQ(runWizard(*context, pages), 0);
    // Gives anything the completion step might have started time to run before the probes are
    // read.
    Sleep(500);
    EXPECT_FALSE(probeRun(files.viewer));
    EXPECT_FALSE(probeRun(files.application));
}

TEST(WizardCompletion, APendingRestartAsksAndStartsNoApplication) {
    CompletionFolder files;
    auto context = makeContext();
    enablePages(*context, {P::Finish});
    context->setVariable("Application_Pathname", files.application);
    context->setRunApplicationRequested(true);
    Script script;
    script.endings = {WZ_NEXT, WZ_NEXT};
    ScriptedPages pages(script);
    // The pending restart is process-wide state, so it is cleared again after the run, and later
    // tests do not see it.
    setRestartPending(true);

    std::vector<std::string> question;
    {
        // Answers the restart box with No, so nothing restarts and the test can check that the
        // requested application was still not started.
        Answerer answer([&] {
            HWND box = waitForWindow("#32770", "Restart");
            if (box == nullptr)
                return;
            question = staticTexts(box);
            clickButton(box, IDNO);
        });
        // The block ends right after this, joining the answerer before question is read.
        EXPECT_EQ(runWizard(*context, pages), 0);
    }
    setRestartPending(false);
    EXPECT_EQ(question, (std::vector<std::string>{"Restart Windows now?"}));
    Sleep(300);
    EXPECT_FALSE(probeRun(files.application));
}

TEST(WizardDialogs, ExitConfirmationAnswers) {
    struct Case {
        const char* name;
        int control; // pressed; IDCANCEL stands for Esc and the close box
        INT_PTR expected;
    };
    // Each case presses one control on the confirmation box and gives the value
    // runExitConfirmation must return; Esc and the close box count as Exit.
    const Case cases[] = {
        {"exit", 1001, WZ_EXIT},
        {"resume", 1000, WZ_RESUME},
        {"escape", IDCANCEL, WZ_EXIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = makeContext();
        std::vector<std::string> texts;
        INT_PTR result = 0;
        {
            Answerer answer([&] {
                HWND dialog = waitForWindow("#32770", "Leave the setup?");
                if (dialog == nullptr)
                    return;
                texts = staticTexts(dialog);
                // SendMessageA to a window owned by another thread waits until that thread has
                // handled the command, so the dialog has reacted before the answerer ends.
                SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(c.control), 0);
            });
            // No owner is given; the dialog runs modally on this thread while the answerer reads
            // and presses it.
            result = runExitConfirmation(nullptr, *context);
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(texts, (std::vector<std::string>{"Setup is not complete."}));
    }
}

TEST(WizardDialogs, FileInUseQuestionOnTheInstallationsThread) {
    struct Case {
        int control;
        InUseQuestion::Answer expected;
    };
    const Case cases[] = {
        {IDRETRY, InUseQuestion::Retry},
        {IDCANCEL, InUseQuestion::Cancel},
        {IDABORT, InUseQuestion::Abort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto context = makeContext();
        context->setVariable("InUseDialogTitle", "File in use");
        context->setVariable("InUseDialogText1", "This file is in use:");
        // The pathname refers to ProductName; the expected second text equals both the expanded
        // variable and the path that ask is given.
        context->setVariable("InUseFilePathname", "C:\\Acme\\%ProductName%.dll");
        context->setVariable("ProductName", "tool");
        context->setVariable("InUseDialogText2", "Close the program.");
        FileInUseDialogQuestion question(*context);
        InUseQuestion::Answer answer = InUseQuestion::Retry;
        // ask blocks on the worker until the dialog closes, while this thread finds and presses
        // the dialog as a person would.
        std::thread worker([&] { answer = question.ask("C:\\Acme\\tool.dll"); });
        HWND dialog = waitForWindow("#32770", "File in use");
        ASSERT_NE(dialog, nullptr);
        // Without an owner, the question is a top-level window of its own.
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
        EXPECT_EQ(staticTexts(dialog),
                  (std::vector<std::string>{"This file is in use:", "C:\\Acme\\tool.dll",
                                            "Close the program."}));
        // Retry, Cancel and Abort each map to the answer of the same name.
        clickButton(dialog, c.control);
        worker.join();
        EXPECT_EQ(answer, c.expected);
    }
}

// A stop of the installation requested while the question is open (Exit on
// the progress page) closes it as Abort, so that the stop does not wait for
// an answer; the page that owns it is disabled meanwhile.
TEST(WizardDialogs, AStopClosesTheFileInUseQuestion) {
    auto context = makeContext();
    context->setVariable("InUseDialogTitle", "File in use");
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The question gets an owner window that belongs to this thread, which therefore has to keep
    // pumping messages below.
    FileInUseDialogQuestion question(*context, owner);
    InUseQuestion::Answer answer = InUseQuestion::Retry;
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        answer = question.ask("C:\\Acme\\tool.dll");
        answered = true;
    });
    // The owner's thread keeps answering, as the progress page does.
    const auto pumpUntil = [](const std::function<bool()>& done) {
        // Pumps this thread's messages and polls done every 20 ms, giving up after 10 seconds;
        // done() is asked once more at the end so a late success still counts.
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < 10000) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(20);
        }
        return done();
    };
    HWND dialog = nullptr;
    EXPECT_TRUE(
        pumpUntil([&] { return (dialog = FindWindowA("#32770", "File in use")) != nullptr; }));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    // The owner stays disabled while the question is open.
    EXPECT_FALSE(IsWindowEnabled(owner));
    // Requesting the stop is all the test does: the open question must then close itself with
    // Abort.
    context->setAbortRequested(true);
    EXPECT_TRUE(pumpUntil([&] { return answered.load(); })) << "the question stayed open";
    // If the question stayed open, it is closed with Retry so the join below does not hang; the
    // answer check then fails.
    if (!answered)
        SendMessageA(dialog, WM_COMMAND, IDRETRY, 0);
    worker.join();
    EXPECT_EQ(answer, InUseQuestion::Abort);
    // The owner is enabled again once the question has closed.
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// The backdrop rendered into a bitmap and read back pixel by pixel.
class Backdrop {
public:
    // The window is never shown; it only gives the painter a handle to lay the backdrop out
    // against.
    explicit Backdrop(SetupContext& context) : painter_(context) {
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    ~Backdrop() { DestroyWindow(window_); }

    // Lays the backdrop out for width x height and paints it into a bitmap of
    // that size, as the window paints it onto the screen.
    void render(int width, int height) {
        painter_.render(window_, width, height);
        // A fresh memory DC is made for each render and stays alive until release.
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 of the bitmap is the top of the
        // backdrop and pixel(x, y) reads in screen order.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The previous object is kept so that release can select it back before the bitmap is
        // deleted.
        previous_ = SelectObject(dc_, bitmap_);
        painter_.paint(dc_);
    }
    // Restores the DC, then frees the bitmap and the DC. A second call, or a call before render,
    // does nothing because dc_ is null then.
    void release() {
        if (dc_ == nullptr)
            return;
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        dc_ = nullptr;
    }
    // GetPixel returns a COLORREF laid out as 0x00BBGGRR, the same order the tests' colour strings
    // use, so "FF0000" is pure blue.
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y); }

    // The bounding box of the pixels of `colour` in the rows top..bottom.
    RECT find(COLORREF colour, int top, int bottom, int width) const {
        // The box starts inverted, with left at width and right at -1, so right stays -1 when no
        // pixel matches, which the tests check. Unlike a usual RECT, right and bottom are the last
        // matching column and row, inclusive: a single match at (5, 7) gives {5, 7, 5, 7}.
        RECT box = {width, bottom, -1, -1};
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                if (pixel(x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.right = std::max<LONG>(box.right, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.bottom = std::max<LONG>(box.bottom, y);
                }
        return box;
    }

private:
    BackgroundPainter painter_;
    HWND window_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

TEST(WizardBackground, GradientRowsHaveTheRampsColours) {
    auto context = makeContext();
    context->setVariable("SWGradientFill", "Yes");
    context->setVariable("SWColorFrom", "FF0000");
    context->setVariable("SWColorTo", "000000");
    Backdrop backdrop(*context);
    backdrop.render(1024, 768);
    // The gradient runs from blue FF0000 to black. Rows 0 through 287 keep the start colour; then
    // the blue channel falls to F2 at row 400, C0 at row 528, 44 at row 700 and 02 at row 767, the
    // last row.
    const std::pair<int, COLORREF> rows[] = {{0, 0xFF0000},   {287, 0xFF0000}, {400, 0xF20000},
                                             {528, 0xC00000}, {700, 0x440000}, {767, 0x020000}};
    // Three columns per row check that each row is a single colour across the whole width.
    for (const auto& row : rows)
        for (int x : {0, 511, 1023})
            EXPECT_EQ(backdrop.pixel(x, row.first), row.second) << "row " << row.first;
    backdrop.release();
}

TEST(WizardBackground, FlatFillAndTheThreeLinesByAlignment) {
    auto context = makeContext();
    context->setVariable("SWGradientFill", "No");
    context->setVariable("SWColorFrom", "800000"); // dark blue
    context->setVariable("SWColorTo", "FFFFFF");
    // The expectations below show the heading centred and shadowed, the subheading right-aligned
    // under it, and the footer at the bottom left.
    context->setVariable("SWHeading", "%ProductName%");
    context->setVariable("ProductName", "WWWW");
    context->setVariable("SWHeadingFont", "Arial,40,700,0,0,0");
    context->setVariable("SWHeadingColor", "FFFFFF");
    context->setVariable("SWHeadingAlignment", "1x");
    context->setVariable("SWHeading3D", "Yes");
    context->setVariable("SWSubheading", "MMMM");
    context->setVariable("SWSubheadingFont", "Arial,16");
    context->setVariable("SWSubheadingColor", "00FF00");
    context->setVariable("SWSubheadingAlignment", "2");
    context->setVariable("SWFooter", "MMMM");
    context->setVariable("SWFooterFont", "Arial,16");
    context->setVariable("SWFooterColor", "0000FF");
    Backdrop backdrop(*context);
    backdrop.render(1024, 768);

    // Without a gradient the whole backdrop is the start colour, which is checked near two
    // opposite corners.
    EXPECT_EQ(backdrop.pixel(5, 5), 0x800000u);
    EXPECT_EQ(backdrop.pixel(1000, 700), 0x800000u);

    // White appears only in the heading text, so its box within the top 120 rows is the heading.
    // The centre of that box must lie within 4 pixels of 512, half of 1024.
    const RECT heading = backdrop.find(0xFFFFFF, 0, 120, 1024);
    ASSERT_GE(heading.right, 0) << "no heading drawn";
    EXPECT_NEAR((heading.left + heading.right) / 2, 512, 4);
    EXPECT_GE(heading.top, 10);
    // The background is dark blue, so black pixels near the top can only be the heading's shadow,
    // which must lie about 3 pixels to the right of and below the heading.
    const RECT shadow = backdrop.find(0x000000, 0, 120, 1024);
    ASSERT_GE(shadow.right, 0) << "no shadow drawn";
    EXPECT_NEAR(shadow.right - heading.right, 3, 1);
    EXPECT_NEAR(shadow.bottom - heading.bottom, 3, 1);

    const RECT subheading = backdrop.find(0x00FF00, 0, 200, 1024);
    ASSERT_GE(subheading.right, 0) << "no subheading drawn";
    // Right alignment leaves a margin of about 20 pixels: 1024 minus 20 is 1004.
    EXPECT_NEAR(subheading.right, 1004, 4);
    EXPECT_GE(subheading.top, 60); // 20 below the 40-pixel heading line
    EXPECT_LT(subheading.top, 80);

    // Only rows 600 to 767 are searched. The footer must start about 20 pixels from the left and
    // end between 10 and 23 pixels above the 768-pixel bottom edge.
    const RECT footer = backdrop.find(0x0000FF, 600, 768, 1024);
    ASSERT_GE(footer.right, 0) << "no footer drawn";
    EXPECT_NEAR(footer.left, 20, 4);
    EXPECT_LE(footer.bottom, 758);
    EXPECT_GE(footer.bottom, 745);
    backdrop.release();
}

TEST(WizardBackground, PaintBeforeTheFirstRenderPaintsNothing) {
    auto context = makeContext();
    BackgroundPainter painter(*context);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, because a new memory DC holds only a
    // one-pixel monochrome bitmap.
    HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, target);
    // A marker pixel is set first; paint with nothing rendered must leave it as it was.
    SetPixel(dc, 1, 1, RGB(1, 2, 3));
    painter.paint(dc);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(WizardPictures, LoadMeasureAndFailures) {
    ScratchFolder folder;
    const std::string picture = folder / "picture.bmp";
    // The test writes a 200 by 100 bitmap file, and it writes plain text under a .bmp name.
    testing_support::writeBitmapFile(picture, 200, 100, 0, 200, 0);
    const std::string garbage = folder.write("garbage.bmp", "not a picture at all");

    ComPointer<IPicture> loaded;
    ASSERT_EQ(loadPictureFile(picture, loaded), S_OK);
    // The size comes back in pixels and matches the dimensions that were written.
    const PixelSize size = pictureSizeInPixels(loaded.get());
    EXPECT_EQ(size.width, 200);
    EXPECT_EQ(size.height, 100);

    // Another program reading the picture does not keep it from showing.
    HANDLE reader = CreateFileA(picture.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The reader shares only reading, so this load succeeds only if it opens the file for read
    // access alone and itself allows other readers.
    EXPECT_EQ(loadPictureFile(picture, loaded), S_OK);
    CloseHandle(reader);

    // 0x80070002 is the Win32 file-not-found error carried as an HRESULT. After this failure the
    // pointer is empty, so nothing from the earlier load survives.
    EXPECT_EQ(loadPictureFile(folder / "missing.bmp", loaded), static_cast<HRESULT>(0x80070002));
    EXPECT_FALSE(loaded);
    // For a file that is not a picture, any failing HRESULT passes.
    EXPECT_TRUE(FAILED(loadPictureFile(garbage, loaded)));
    // A null picture measures as zero.
    EXPECT_EQ(pictureSizeInPixels(nullptr).width, 0);
}

} // namespace
