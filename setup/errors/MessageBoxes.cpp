/*
 * Routes every box through one process-wide recorder: while a recorder is set, the box is skipped
 * and reported to it; otherwise MessageBoxA shows it.
 */
#include "setup/errors/MessageBoxes.h"

namespace {

// Being function-local, the recorder is constructed on first use.
SilentAnswerRecorder& silentRecorder() {
    static SilentAnswerRecorder recorder;
    return recorder;
}

} // namespace

int showMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style,
                   int silentAnswer) {
    if (const SilentAnswerRecorder& recorder = silentRecorder()) {
        recorder(caption, text, silentAnswer);
        return silentAnswer;
    }
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

void setSilentAnswers(SilentAnswerRecorder recorder) {
    silentRecorder() = std::move(recorder);
}
