#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>

// What a machine is busy with, as the field-work status answer tells it: its run (setup,
// sample or production, running or paused) or its fault.
struct MachineOccupancy {
    QString status = QStringLiteral("idle");
    QString machineCode;
    QString machineId; // the code when the server sent none
    QString workType;
    QString controlNo;
    QString drawingNo;
    QString processName;
    long long stageNo = 0;
    QString operatorName;
    std::optional<QString> startAt;
    long long jobId = 0;
    long long runId = 0;
    QString runMachineCode;
    bool dataAnomaly = false;
    QString anomalyKey;
    bool canContinue = false;
    bool canResume = false; // maintenance is done and the paused run may resume
    std::optional<QString> currentPauseStartedAt;
    std::optional<long long> elapsedSecondsAtPause;
    std::optional<long long> actualSeconds;
    QString runKind;
    // The current abnormal pause: at the top level, else inside `current_abnormal`.
    QString abnormalReasonCode;
    QString abnormalReasonLabelKey;
    std::optional<QString> abnormalPausedAt;
    long long abnormalPauseSeconds = 0;
    QString abnormalStartedByName;

    // Reads the `occupancy` section; a missing `status` is "idle", an empty one stays empty.
    static MachineOccupancy fromJson(const Json& json);

    bool isIdle() const;
    bool isFault() const;
    bool isProductionFaultPaused() const;
    bool isSetupFaultPaused() const; // setup or sample
    bool isAnyFaultPaused() const;
    bool isProductionAbnormalPaused() const;

    // A run (in progress or paused) or an active fault holds the machine; never with an anomaly.
    bool blocksNewJob() const;
    bool showsContinue() const;
    bool showsResume() const;
    // "sample", "setup" or "production": the kind of run a resume after a fault continues.
    QString resumeRunKind() const;
    // The translation key of the abnormal reason; "" when none is known.
    QString displayAbnormalReasonKey() const;

private:
    bool _isRunStatus() const;
};
