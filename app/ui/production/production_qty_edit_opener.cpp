/*
 * Opens the quantity correction page through one replaceable function, which starts as
 * pushQtyEditPage.
 */
#include "ui/openers/production_qty_edit_opener.h"

#include "ui/navigation/app_navigation.h"
#include "ui/production/production_qty_edit_page.h"

namespace {

QCoro::Task<void> pushQtyEditPage(QWidget* context, std::shared_ptr<ProductionApi> api, ProductionPayload payload,
                                  ProductionRunInfo run)
{
    // api must not be null; the page copies the client into its own member.
    co_await appPageRoute(context, new ProductionQtyEditPage(*api, std::move(payload), std::move(run)));
}

} // namespace

ProductionQtyEditOpener& productionQtyEditOpener()
{
    static ProductionQtyEditOpener opener = pushQtyEditPage;
    return opener;
}
