#include "pages/production_qty_edit_opener.h"

#include "navigation/module_not_available.h"
#include "toolkit/snack_bar.h"

namespace {

// The correction screen belongs to the production screens, which this build does not have yet.
QCoro::Task<void> sayNotAvailable(QWidget* context, std::shared_ptr<ProductionApi>, ProductionPayload,
                                  ProductionRunInfo)
{
    SnackBar::show(context, kModuleNotAvailableText);
    co_return;
}

} // namespace

ProductionQtyEditOpener& productionQtyEditOpener()
{
    static ProductionQtyEditOpener opener = sayNotAvailable;
    return opener;
}
