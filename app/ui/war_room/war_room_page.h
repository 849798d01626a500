#pragma once

#include "core/auth/session.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <array>
#include <chrono>
#include <vector>

class PlainTextLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class WarRoomDepartmentSection;
class WarRoomMachineCard;
class WarRoomSummaryTile;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kWarRoomRoute = QStringLiteral("war_room");

// The war room: a read-only live board of every machine, refreshed every 30 seconds from
// opening to closing (a wall display: also while the detail covers it or the window is
// minimised). A refresh updates the cards in place: each machine keeps its card, and only
// cards whose values changed repaint, so the board neither flickers nor loses its scroll.
class WarRoomPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{30000};

    explicit WarRoomPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();
    // Tests shorten the period of boards opened afterwards; kRefreshPeriod puts it back.
    static void setRefreshPeriodForTests(std::chrono::milliseconds period);

private:
    friend class WarRoomPageProbe; // the benchmark hands it replies

    // One load at a time: a tick, the refresh action or F5 that comes meanwhile is dropped.
    QCoro::Task<void> _load(bool initial = false);
    void _render();
    // The refresh action and the spinner alone, as a load starts.
    void _renderBusy();
    void _renderCards();
    void _openDetail(const QString& machineCode);

    const WarRoomApi _api;
    const QString _lang;
    bool _loading = true;
    bool _inFlight = false;
    QString _error;
    WarRoomDashboard _dashboard;
    QTimer* _timer = nullptr;

    PlainTextLabel* _title = nullptr;
    QToolButton* _refresh = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _autoRefresh = nullptr;
    PlainTextLabel* _lastUpdated = nullptr;
    std::vector<WarRoomSummaryTile*> _tiles;
    std::array<PlainTextLabel*, 4> _totals{};
    PlainTextLabel* _errorLine = nullptr;
    std::vector<WarRoomDepartmentSection*> _sections;
    QHash<QString, WarRoomMachineCard*> _cards; // by the board key of their machine
};
