/*
 * Keeps one opener for the whole process, returned by reference so that a screen can be assigned;
 * the initial one just shows the not-available message.
 */
#include "pages/production_screen_openers.h"

#include "navigation/module_not_available.h"
#include "toolkit/snack_bar.h"

namespace {

QCoro::Task<void> sayNotAvailable(QWidget* context, ProductionApi, ProductionPayload, long long, QString, QString,
                                  QStringList)
{
    SnackBar::show(context, kModuleNotAvailableText);
    co_return;
}

} // namespace

ProductionRunScreenOpener& productionRunScreenOpener()
{
    static ProductionRunScreenOpener opener = sayNotAvailable;
    return opener;
}
