/*
 * Gives openers the setup screens through factories, so they need not include the page classes.
 * Each factory is a static made on the first call and returned by reference, so one assigned in
 * its place serves the calls that follow.
 */
#include "ui/openers/setup_screens.h"

#include "ui/setup/setup_job_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/setup/setup_stage_page.h"

SetupModeScreenFactory& setupModeScreen()
{
    static SetupModeScreenFactory factory = [](const SetupApi& api, SetupPayload payload) -> QWidget* {
        return new SetupJobPage(api, std::move(payload));
    };
    return factory;
}

SetupRunScreenFactory& setupStageScreen()
{
    static SetupRunScreenFactory factory = [](const SetupApi& api, SetupPayload payload,
                                              SetupRunScreenArgs args) -> QWidget* {
        return new SetupStagePage(api, std::move(payload), std::move(args.fixedMachine), std::move(args.backTarget),
                                  args.session);
    };
    return factory;
}

SetupRunScreenFactory& setupSampleScreen()
{
    static SetupRunScreenFactory factory = [](const SetupApi& api, SetupPayload payload,
                                              SetupRunScreenArgs args) -> QWidget* {
        // The arguments arrive by value, so their strings can be moved on. No parent is passed,
        // which leaves placing the page to the caller.
        return new SetupSamplePage(api, std::move(payload), std::move(args.fixedMachine), std::move(args.backTarget),
                                   args.session);
    };
    return factory;
}
