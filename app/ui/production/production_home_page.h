#pragma once

#include "core/auth/session.h"
#include "core/production/production_api.h"
#include "ui/module_home/job_home_page.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kProductionHomeRoute = QStringLiteral("production_home");

// The production module's first screen: a control number typed, scanned or tapped in the lists
// of running and recent production opens the work order's job screen. The lists reload when
// run or fault state changes anywhere (ProductionReminderRefresh) and after the job screen.
class ProductionHomePage : public JobHomePage {
    Q_OBJECT
public:
    // `initialControlNo` (a reminder's run) opens by itself once texts and lists have loaded.
    explicit ProductionHomePage(const Session& session, std::optional<QString> initialControlNo = std::nullopt,
                                QWidget* parent = nullptr);
    ~ProductionHomePage() override;

    // The production keys, the machine names, the scan control's and the four the home adds.
    static const QStringList& textKeys();

private:
    friend class ProductionHomePageProbe;

    QCoro::Task<Json> _fetchLists() const override;
    QCoro::Task<void> _lookUpAndOpen(QString controlNo) override;
    QCoro::Task<void> _afterFirstLoad() override;

    const std::optional<QString> _initialControlNo;
    const ProductionApi _api;
    int _refreshListener = -1;
};
