/*
 * Holds one replaceable opener, returned by reference for assignment; the initial one shows the
 * not-available message and yields no payload.
 */
#include "pages/production_ng_screen_opener.h"

#include "navigation/module_not_available.h"
#include "toolkit/snack_bar.h"

namespace {

QCoro::Task<std::optional<ProductionPayload>> sayNotAvailable(QWidget* context, ProductionApi, ProductionPayload)
{
    SnackBar::show(context, kModuleNotAvailableText);
    co_return std::nullopt;
}

} // namespace

ProductionNgScreenOpener& productionNgScreenOpener()
{
    static ProductionNgScreenOpener opener = sayNotAvailable;
    return opener;
}
