#pragma once

#include "core/production/production_api.h"

#include <QString>
#include <QCoroTask>

#include <functional>

class QWidget;

// What a correction of an abnormal pause starts from.
struct ProductionAbnormalCorrection {
    QString reasonCode; // kept as it is when it is none of the built-in codes
    QString note;
    QString resumeNote;
};

// Asks for a correction of an ended abnormal pause (its reason, note and resume note, and why it
// is corrected) and saves it with `updateAbnormal`, one request at a time. A click outside does
// not close it; a refusal or a failed save shows and keeps everything typed. A save whose answer
// was lost may have been applied: the dialog stays open as typed and `reread` reads the record
// behind it again. True once saved.
QCoro::Task<bool> showProductionAbnormalCorrectionDialog(QWidget* parent, ProductionApi api, long long abnormalId,
                                                         ProductionAbnormalCorrection start,
                                                         std::function<void()> reread);
