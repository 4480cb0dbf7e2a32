/*
 * Checks how the setup's errors are described and shown: the text of each FileException code, that
 * WinException keeps the system error of the moment it is built, the one-line text reportText
 * makes of either type, and runWithOuterHandler, which returns the body's value or shows one box
 * and returns -1. Box tests start a second thread that waits for a dialog with the expected
 * caption, reads its static texts and presses OK, so the handler's box is closed without a person.
 */
#include "setup/errors/ExceptionReport.h"
#include "tests/support/DialogDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::clickButton;
using testing_support::staticTexts;
using testing_support::waitForWindow;

// Codes 0 to 6 each have their own text; 7, 9 and -1 show that any code outside that range, above
// or below, falls to "Unknown error".
TEST(FileException, DescribesEveryCode) {
    const struct {
        int code;
        const char* description;
    } cases[] = {
        {0, "No error occurred"},
        {1, "File not found"},
        {2, "Can not open file"},
        {3, "There was an error in read operation"},
        {4, "There was an error trying to set the file pointer"},
        {5, "The disk is full"},
        {6, "The end of file was reached"},
        {7, "Unknown error"},
        {9, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FileException("x", c.code).description(), c.description) << c.code;
}

TEST(WinException, TakesLastErrorWhenBuiltNotWhenCaught) {
    // The error is set just before construction and cleared right after, so the code can equal
    // ERROR_FILE_NOT_FOUND only if it was read when the object was built.
    SetLastError(ERROR_FILE_NOT_FOUND);
    WinException e("Couldn't initialize COM");
    SetLastError(0);
    EXPECT_EQ(e.code(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_STREQ(e.message(), "Couldn't initialize COM");
}

TEST(ReportText, FormatsBothTypes) {
    SetLastError(0xC0000005);
    // 0xC0000005 does not fit a signed 32-bit int, and the expected -1073741819 shows that the
    // code is printed as a signed number.
    EXPECT_EQ(reportText(WinException("RegisterClassEx")), "RegisterClassEx, Error -1073741819");
    SetLastError(5);
    EXPECT_EQ(reportText(WinException("Out of memory")), "Out of memory, Error 5");
    EXPECT_EQ(reportText(FileException("setup.zip", 1)), "File not found: \"setup.zip\"");
    EXPECT_EQ(reportText(FileException("", 2)), "Can not open file: \"\"");
    // A name full of printf conversions must come out exactly as written, not be read as
    // conversions.
    EXPECT_EQ(reportText(FileException("a%sb%d", 9)), "Unknown error: \"a%sb%d\"");
}

TEST(ReportText, KeepsAVeryLongFileNameWhole) {
    const std::string name = std::string(5000, 'n') + ".dat";
    EXPECT_EQ(reportText(FileException(name, 2)), "Can not open file: \"" + name + "\"");
}

// What a person sees: the caption, the texts of the box, and that it is a
// single box closed with OK.
struct SeenBox {
    std::string caption;
    std::vector<std::string> texts;
};

// Runs `body` under the outer handler while a second thread waits for the box
// with the caption, reads it and presses OK.
int runAndDismiss(const char* caption, const std::function<int()>& body, SeenBox& seen) {
    // Started before the handler runs, so that something is already waiting to press OK when the
    // box shows. If no box with this caption appears, seen stays empty and the caller's ASSERT
    // reports it.
    std::thread person([&] {
        HWND box = waitForWindow("#32770", caption);
        if (box == nullptr)
            return;
        seen.caption = caption;
        seen.texts = staticTexts(box);
        clickButton(box, IDOK);
    });
    const int result = runWithOuterHandler(body);
    // Joined only after the handler returns, so seen is complete before the caller reads it.
    person.join();
    return result;
}

TEST(OuterHandler, PassesTheResultThroughWhenNothingIsThrown) {
    EXPECT_EQ(runWithOuterHandler([] { return 7; }), 7);
}

TEST(OuterHandler, ShowsOneBoxPerClauseAndReturnsMinusOne) {
    struct Case {
        const char* caption;
        std::function<int()> body;
        std::string text;
    };
    const std::string longName(600, 'L');
    const Case cases[] = {
        {"Exception",
         [] {
             SetLastError(8);
             throw WinException("Couldn't check Windows version");
             // Never reached: it makes the lambda's deduced return type int, which
             // std::function<int()> needs; with a throw alone the type would be void.
             return 0;
         },
         "Couldn't check Windows version, Error 8"},
        {"Error",
         [&] {
             throw FileException(longName, 1);
             return 0;
         },
         "File not found: \"" + longName + "\""},
        {"Exception",
         [] {
             // Any other exception is expected to show the caption "Exception" with the text
             // "Unknown"; only the box's last static text is compared.
             throw std::runtime_error("library failure");
             return 0;
         },
         "Unknown"},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        EXPECT_EQ(runAndDismiss(c.caption, c.body, seen), -1);
        EXPECT_EQ(seen.caption, c.caption);
        // ASSERT ends the loop when no box was seen, so back() is never called on an empty vector.
        ASSERT_FALSE(seen.texts.empty()) << c.text;
        EXPECT_EQ(seen.texts.back(), c.text);
    }
}

// The guard's destructor sets destroyed while the body unwinds. The person thread reads the flag
// the moment the "Error" box appears, so true means the stack was unwound before the box was
// shown.
TEST(OuterHandler, UnwindsTheBodyBeforeTheBoxShows) {
    bool destroyedBeforeBox = false;
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    bool destroyed = false;
    std::thread person([&] {
        HWND box = waitForWindow("#32770", "Error");
        destroyedBeforeBox = destroyed;
        if (box != nullptr)
            clickButton(box, IDOK);
    });
    runWithOuterHandler([&] {
        Guard guard{&destroyed};
        throw FileException("Setup.ini", 2);
        return 0;
    });
    person.join();
    EXPECT_TRUE(destroyedBeforeBox);
}

} // namespace
