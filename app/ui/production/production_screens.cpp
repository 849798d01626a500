/*
 * Supplies the job screen's factory as one shared function object, returned by reference and so
 * replaceable; it is given no parent for the page it builds.
 */
#include "ui/openers/production_screens.h"

#include "ui/production/production_job_page.h"

ProductionJobScreenFactory& productionJobScreen()
{
    static ProductionJobScreenFactory factory = [](const ProductionApi& api, ProductionPayload payload,
                                                   ProductionJobScreenArgs args) -> QWidget* {
        return new ProductionJobPage(api, std::move(payload), std::move(args.machineCode), std::move(args.backTarget),
                                     args.autoOpen, args.session);
    };
    return factory;
}
