#pragma once

#include "setup/wizard/framework/WizardPage.h"

#include <cstdint>
#include <string>

// The folder to install into: typed, or chosen with the shell's folder
// browser (the default folder name is then added to the chosen folder). When
// the package states the space it needs (RequiredDiskSpace, in kilobytes),
// the page shows it beside the free space of the folder's drive or network
// share, asked again when typing has moved the folder to another one and
// paused, and Next is disabled while it has too little room. Next refuses,
// with a message, a folder that is not a full path, holds a character no
// folder may hold, or is too long for the package's files. Back discards the
// choice.
class TargetDirectoryPage : public WizardPage {
public:
    using WizardPage::WizardPage;
    bool onInitDialog() override;
    bool onCommand(int id, int notification) override;
    void onTimer(UINT_PTR timerId) override;

private:
    void browse();
    void next();
    void freeSpaceTextChanged();
    void updateFreeSpace();

    std::uint64_t requiredKilobytes_ = 0;
    // The folder the free space shown was asked of (see freeSpaceFolder).
    std::string freeSpaceAskedOf_;
};

// The folder whose free space stands for `path`'s: its root ("C:\",
// "\\server\share\"), which exists while the folder itself may not yet;
// for a path that is not a full one, the nearest of its folders that exists;
// empty when there is none.
std::string freeSpaceFolder(const std::string& path);

// The free space, in kilobytes, of the drive or share that holds `path`
// (asked of freeSpaceFolder); 0 when it cannot be found out.
std::uint64_t freeKilobytes(const std::string& path);

// A size as the page shows it: the number of kilobytes and " KB".
std::string kilobyteText(std::uint64_t kilobytes);
