#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class BackToSystemHomeButton;
class ControlNoQueryBox;
class HomeJobLists;
class PlainTextLabel;

// The production module's first screen: a control number typed, scanned or tapped in the lists
// of running and recent production opens the work order's job screen. The lists reload when
// run or fault state changes anywhere (ProductionReminderRefresh) and after the job screen.
class ProductionHomePage : public QWidget {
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

    QCoro::Task<void> _prepare();
    QCoro::Task<void> _loadLists();
    QCoro::Task<void> _openControl(QString raw, bool fromScan);
    void _render();
    void _renderLists();

    const Session _session;
    const std::optional<QString> _initialControlNo;
    const ProductionApi _api;
    int _refreshListener = -1;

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
