#pragma once

#include "core/auth/session.h"
#include "core/stats/stats_api.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

class PlainTextLabel;
class QStackedWidget;
class QPushButton;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kStatsHomeRoute = QStringLiteral("stats_home");

// The statistics module's home: one button per section, in a fixed order. It makes the one
// statistics client every section it opens reads through.
class StatsHomePage : public QWidget {
    Q_OBJECT
public:
    // The sections in the order of their buttons.
    static const QStringList& sectionKinds();

    explicit StatsHomePage(const Session& session, QWidget* parent = nullptr);

private:
    QCoro::Task<void> _load();
    void _open(const QString& kind);
    void _render();

    const Session _session;
    const StatsApi _api;
    bool _ready = false;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QList<QPushButton*> _buttons;
};
