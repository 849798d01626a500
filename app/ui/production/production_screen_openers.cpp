/*
 * Keeps the way to open the run screen in one replaceable function object, reached by reference.
 */
#include "ui/production/production_screen_openers.h"

#include "ui/navigation/app_navigation.h"
#include "ui/production/production_run_page.h"

namespace {

QCoro::Task<void> pushRunPage(QWidget* context, ProductionApi api, ProductionPayload payload, long long stageNo,
                              QString backTarget, Session session)
{
    co_await appPageRoute(context,
                          new ProductionRunPage(api, std::move(payload), stageNo, std::move(backTarget), session));
}

} // namespace

ProductionRunScreenOpener& productionRunScreenOpener()
{
    // Built at the first call; assigning through the returned reference changes what later callers
    // open.
    static ProductionRunScreenOpener opener = pushRunPage;
    return opener;
}
