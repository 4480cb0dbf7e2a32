#include "setup/platform/PostedBar.h"
#include "setup/platform/PostedUpdates.h"
#include "setup/platform/StatusText.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <thread>

namespace {

using testing_support::pumpMessagesUntil;

// A window of this thread, destroyed with the object.
class Control {
public:
    explicit Control(const char* className) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        window_ = CreateWindowA(className, "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    ~Control() {
        if (window_ != nullptr)
            DestroyWindow(window_);
    }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    HWND get() const { return window_; }
    void destroy() {
        DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_;
};

std::string textOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Runs `work` on a thread of its own while this thread handles no message:
// true when it ended within ten seconds, which it could not if it waited for
// this thread.
template <typename Work> bool endsWithoutThisThread(Work work) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        work();
        SetEvent(done);
    });
    const bool ended = WaitForSingleObject(done, 10000) == WAIT_OBJECT_0;
    if (!ended)
        pumpMessagesUntil([&] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 10000);
    worker.join();
    CloseHandle(done);
    return ended;
}

// Whether a posted message waits in this thread's queue.
bool postedMessageWaits() {
    return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
}

TEST(StatusText, AnotherThreadsTextsDoNotWaitAndTheNewestIsShown) {
    Control status("STATIC");
    takePostedUpdates(status.get());
    EXPECT_TRUE(endsWithoutThisThread([&] {
        for (int i = 0; i <= 500; ++i)
            showStatus(status.get(), ("C:\\App\\file" + std::to_string(i) + ".txt").c_str());
    }));
    // Kept, not posted: the control shows the newest text once its thread
    // handles its messages again.
    EXPECT_FALSE(postedMessageWaits());
    EXPECT_EQ(textOf(status.get()), "");
    EXPECT_TRUE(
        pumpMessagesUntil([&] { return textOf(status.get()) == "C:\\App\\file500.txt"; }, 5000));

    // The control's own thread shows its text at once.
    showStatus(status.get(), "Create registry keys");
    EXPECT_EQ(textOf(status.get()), "Create registry keys");

    // Once the control is gone, a late text from the other thread finds
    // nothing to wait for; a new control in its place takes sent texts only.
    const HWND gone = status.get();
    status.destroy();
    EXPECT_TRUE(endsWithoutThisThread([&] { showStatus(gone, "late"); }));
    Control plain("STATIC");
    showStatus(plain.get(), "sent");
    EXPECT_EQ(textOf(plain.get()), "sent");
}

TEST(PostedBar, AnotherThreadsUpdatesDoNotWaitAndArriveInOrder) {
    Control bar(PROGRESS_CLASSA);
    takePostedUpdates(bar.get());
    EXPECT_TRUE(endsWithoutThisThread([&] {
        postToBar(bar.get(), PBM_SETRANGE32, 0, 1000);
        postToBar(bar.get(), PBM_SETPOS, 500, 0);
        postToBar(bar.get(), PBM_SETRANGE32, 0, 10);
        postToBar(bar.get(), PBM_SETPOS, 0, 0);
        postToBar(bar.get(), PBM_SETSTEP, 1, 0);
        for (int i = 0; i < 3; ++i)
            postToBar(bar.get(), PBM_STEPIT, 0, 0);
        postToBar(nullptr, PBM_STEPIT, 0, 0);
    }));
    // However many updates wait, none fills the queue, so that the
    // interface thread finds it empty and draws its windows.
    EXPECT_FALSE(postedMessageWaits());
    EXPECT_TRUE(
        pumpMessagesUntil([&] { return SendMessageA(bar.get(), PBM_GETPOS, 0, 0) == 3; }, 5000));
    EXPECT_EQ(SendMessageA(bar.get(), PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_EQ(SendMessageA(bar.get(), PBM_GETPOS, 0, 0), 3);

    // The bar's own thread changes it at once.
    postToBar(bar.get(), PBM_SETPOS, 7, 0);
    EXPECT_EQ(SendMessageA(bar.get(), PBM_GETPOS, 0, 0), 7);
}

} // namespace
