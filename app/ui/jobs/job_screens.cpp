/*
 * Holds the one shared factory for job detail pages, which callers can replace through the
 * reference.
 */
#include "ui/openers/job_screens.h"

#include "ui/jobs/job_detail_page.h"

JobDetailScreenFactory& jobDetailScreen()
{
    static JobDetailScreenFactory factory = [](QString controlNo, const Session& session) -> QWidget* {
        return new JobDetailPage(std::move(controlNo), session);
    };
    return factory;
}
