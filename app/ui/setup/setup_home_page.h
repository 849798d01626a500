#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "core/setup/setup_api.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class BackToSystemHomeButton;
class ControlNoQueryBox;
class HomeJobLists;
class PlainTextLabel;

// The setup module's first screen: a control number typed, scanned or tapped in the lists of
// active and recent setups opens the screen that fits the job's setup, and every screen that
// one leads to, until the user is back here.
class SetupHomePage : public QWidget {
    Q_OBJECT
public:
    explicit SetupHomePage(const Session& session, QWidget* parent = nullptr);

    // The setup keys, the scan control's, the few the home adds and the NG summary's; the mode,
    // stage and sample screens rely on them being loaded.
    static const QStringList& textKeys();

private:
    friend class SetupHomePageProbe;

    QCoro::Task<void> _prepare();
    QCoro::Task<void> _loadLists();
    QCoro::Task<void> _openControl(QString raw, bool fromScan);
    QCoro::Task<void> _openPayload(SetupPayload payload);
    // The screen that carries on with the payload.
    QWidget* _workPage(const SetupPayload& payload) const;
    void _render();
    void _renderLists();

    const Session _session;
    const SetupApi _api;

    bool _busy = false;
    bool _loaded = false;
    bool _loading = true;
    QString _listError;
    std::vector<Json> _active;
    std::vector<Json> _recent;

    PlainTextLabel* _title = nullptr;
    ControlNoQueryBox* _query = nullptr;
    HomeJobLists* _lists = nullptr;
    BackToSystemHomeButton* _footer = nullptr;
};
