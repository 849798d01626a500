/*
 * Answers both opener calls without showing a screen: a null sample page and an NG result without
 * payload.
 */
#include "pages/setup_screen_openers.h"

QWidget* newSetupSamplePage(const SetupApi&, const SetupPayload&, std::optional<QString>, const QString&,
                            const QString&, const QStringList&)
{
    return nullptr;
}

QCoro::Task<std::optional<SetupPayload>> openSetupNgPage(QWidget*, SetupApi, SetupPayload)
{
    co_return std::nullopt;
}
