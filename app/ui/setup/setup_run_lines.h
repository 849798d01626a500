#pragma once

#include "core/setup/setup_run_info.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class FaultPauseSection;
class PlainTextLabel;
class QVBoxLayout;

// What the setup stage and sample screens show of a run: its machine, its start, its time so
// far (or in total), the fault pause it is in, its fault pauses, and the stretches its order
// stood closed by force. The pauses' card keeps whether the user opened it across redraws.
class SetupRunLines : public QWidget {
    Q_OBJECT
public:
    explicit SetupRunLines(QWidget* parent = nullptr);

    // `durationKey` names the time line. The red pause lines show while the run is timing-paused.
    void setRun(const SetupRunInfo& run, const QString& machineText, const char* durationKey);

private:
    PlainTextLabel* _machineLine = nullptr;
    PlainTextLabel* _startedLine = nullptr;
    PlainTextLabel* _durationLine = nullptr;
    PlainTextLabel* _pausedLine = nullptr;
    PlainTextLabel* _pauseStartedLine = nullptr;
    QVBoxLayout* _faultPauses = nullptr;
    QPointer<FaultPauseSection> _faultPauseSection;
    QVBoxLayout* _closedPauses = nullptr;
};
