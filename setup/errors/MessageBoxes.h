#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Every message box setup can show goes through showMessageBox, so that a run
// nobody watches never waits for a click.
//
// While answering silently (setSilentAnswers with a recorder), no box is
// shown: showMessageBox hands the caption, the text and the answer it gives
// to the recorder and returns `silentAnswer`, the answer the caller documents
// for an unattended run (IDOK for a notice, the safe choice for a question).
// Otherwise it is MessageBoxA.
int showMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style,
                   int silentAnswer = IDOK);

// Called with the caption, the text and the answer of every box not shown.
using SilentAnswerRecorder =
    std::function<void(const std::string& caption, const std::string& text, int answer)>;

// Turns silent answering on (a recorder) or off (an empty function) for the
// whole process. Set once, before any box can show.
void setSilentAnswers(SilentAnswerRecorder recorder);
