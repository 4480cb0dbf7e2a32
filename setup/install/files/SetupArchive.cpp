/*
 * Scales the member's 64-bit byte counts into the bar's int range and limits how often its
 * position is posted.
 */
#include "setup/install/files/SetupArchive.h"

#include "setup/platform/PostedBar.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

int SetupArchive::barValue(std::uint64_t bytes, std::uint64_t memberSize) {
    const std::uint64_t largest = INT_MAX;
    int shift = 0;
    // A 4 GiB member (2^32) needs shift 2: 2^31 still exceeds INT_MAX, 2^30 fits.
    while ((memberSize >> shift) > largest)
        ++shift;
    return static_cast<int>(std::min(bytes, memberSize) >> shift);
}

void SetupArchive::onProgress() {
    if (progressBar_ == nullptr)
        return;
    if (bytesWritten() == 0) {
        postToBar(progressBar_, PBM_SETRANGE32, 0, barValue(memberSize(), memberSize()));
        postToBar(progressBar_, PBM_SETSTEP, kChunkSize, 0);
        postToBar(progressBar_, PBM_SETPOS, 0, 0);
        shownBytes_ = 0;
        return;
    }
    // Members under kUpdatesPerMember bytes get stride 0, so every chunk is posted.
    const std::uint64_t stride = memberSize() / kUpdatesPerMember;
    // Reaching the member's size always posts, so the bar ends full.
    if (bytesWritten() - shownBytes_ < stride && bytesWritten() < memberSize())
        return;
    postToBar(progressBar_, PBM_SETPOS, static_cast<WPARAM>(barValue(bytesWritten(), memberSize())),
              0);
    shownBytes_ = bytesWritten();
}
