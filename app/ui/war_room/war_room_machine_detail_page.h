#pragma once

#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

class PlainTextLabel;
class QStackedWidget;
class QVBoxLayout;

// One machine of the war room, read-only: its present work, recent abnormal pauses and recent
// faults. Loads when it opens and on each press of refresh; no timer.
class WarRoomMachineDetailPage : public QWidget {
    Q_OBJECT
public:
    WarRoomMachineDetailPage(WarRoomApi api, QString machineCode, QString lang, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    // Loads are not serialised: only the latest one's reply or error is applied.
    QCoro::Task<void> _load();
    void _render();
    void _renderCurrentWork();
    void _renderHistory();

    const WarRoomApi _api;
    const QString _machineCode;
    const QString _lang;
    bool _loading = true;
    QString _error;
    WarRoomMachineDetail _item;
    int _generation = 0;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    PlainTextLabel* _name = nullptr;
    PlainTextLabel* _code = nullptr;
    PlainTextLabel* _currentWorkTitle = nullptr;
    QVBoxLayout* _currentWork = nullptr;
    PlainTextLabel* _readOnlyHint = nullptr;
    PlainTextLabel* _abnormalHeading = nullptr;
    QVBoxLayout* _abnormals = nullptr;
    PlainTextLabel* _faultHeading = nullptr;
    QVBoxLayout* _faults = nullptr;
};
