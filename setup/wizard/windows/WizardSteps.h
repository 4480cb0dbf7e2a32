#pragma once

#include "setup/config/PageIndex.h"

#include <memory>

class PageFactory;
class SetupContext;

// The pages the wizard can show: each step's dialog template and the command
// code that shows it. The numeric order of the show codes is not the order of
// the steps.
struct WizardStep {
    // The control libraries a page's template needs beyond the system's own
    // controls: loaded when the first page that needs them is shown, so that
    // the start does not wait for them.
    enum Controls { OwnControls = 0, ProgressBars = 1, RichEdit = 2 };

    PageIndex page;
    int templateId;
    int showCode;
    Controls controls = OwnControls;
};

// The step of a page (Language to Finish), or null for None, Reserved and
// Completion.
const WizardStep* stepOfPage(PageIndex page);
// The step that a show code opens, or null when the code shows no page.
const WizardStep* stepOfShowCode(int command);

// Which page object each step shows. The program hands the wizard its real
// pages; tests may hand it pages of their own.
class PageSet {
public:
    virtual ~PageSet() = default;
    virtual std::unique_ptr<PageFactory> factoryFor(PageIndex page, SetupContext& context) = 0;
};
