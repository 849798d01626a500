#pragma once

#include "core/auth/session.h"
#include "core/setup/setup_api.h"
#include "ui/module_home/job_home_page.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kSetupHomeRoute = QStringLiteral("setup_home");

// The setup module's first screen: a control number typed, scanned or tapped in the lists of
// active and recent setups opens the screen that fits the job's setup, and every screen that
// one leads to, until the user is back here.
class SetupHomePage : public JobHomePage {
    Q_OBJECT
public:
    explicit SetupHomePage(const Session& session, QWidget* parent = nullptr);

    // The setup keys, the scan control's, the few the home adds and the NG summary's; the mode,
    // stage and sample screens rely on them being loaded.
    static const QStringList& textKeys();

private:
    friend class SetupHomePageProbe;

    QCoro::Task<Json> _fetchLists() const override;
    QCoro::Task<void> _lookUpAndOpen(QString controlNo) override;
    // The screen that carries on with the payload.
    QWidget* _workPage(const SetupPayload& payload) const;

    const SetupApi _api;
};
