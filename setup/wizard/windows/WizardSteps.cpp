/*
 * Lists the wizard's steps in the order they run. A step is found by its page or by its show code,
 * each through a linear search of this one table.
 */
#include "setup/wizard/windows/WizardSteps.h"

#include "setup/install/WizardCommands.h"
#include "setup/wizard/resources/Resources.h"

namespace {

const WizardStep kSteps[] = {
    {PageIndex::Language, IDD_LANGUAGE, WZ_SHOW_LANGUAGE},
    {PageIndex::Welcome, IDD_WELCOME, WZ_SHOW_WELCOME},
    {PageIndex::License, IDD_LICENSE, WZ_SHOW_LICENSE, WizardStep::RichEdit},
    {PageIndex::Readme, IDD_README, WZ_SHOW_README, WizardStep::RichEdit},
    {PageIndex::UserInfo, IDD_USER_INFO, WZ_SHOW_USER_INFO},
    {PageIndex::TargetDirectory, IDD_TARGET_DIRECTORY, WZ_SHOW_TARGET_DIR},
    {PageIndex::ProgramGroup, IDD_PROGRAM_GROUP, WZ_SHOW_PROGRAM_GROUP},
    {PageIndex::IconOptions, IDD_ICON_OPTIONS, WZ_SHOW_ICON_OPTIONS},
    {PageIndex::Start, IDD_START, WZ_SHOW_START},
    {PageIndex::Progress, IDD_PROGRESS, WZ_SHOW_PROGRESS, WizardStep::ProgressBars},
    {PageIndex::Finish, IDD_FINISH, WZ_SHOW_FINISH},
};

} // namespace

// The pointer is into the static table and stays valid for the whole run; a page not in the table
// gives null.
const WizardStep* stepOfPage(PageIndex page) {
    for (const WizardStep& step : kSteps)
        if (step.page == page)
            return &step;
    return nullptr;
}

// The first entry with a matching code wins; a code matched by no entry gives null.
const WizardStep* stepOfShowCode(int command) {
    for (const WizardStep& step : kSteps)
        if (step.showCode == command)
            return &step;
    return nullptr;
}
