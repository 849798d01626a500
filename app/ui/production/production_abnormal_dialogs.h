#pragma once

#include <QString>
#include <QCoroTask>

#include <optional>

class QWidget;

// What the operator gave for an abnormal pause.
struct ProductionAbnormalReasonChoice {
    QString note; // trimmed
    QString reasonCode;
};

// Asks for the reason of an abnormal pause: one of the built-in reasons, and a note, which
// "other" requires. None when cancelled. Refusals show inside the dialog, which stays open.
QCoro::Task<std::optional<ProductionAbnormalReasonChoice>> showProductionAbnormalReasonDialog(QWidget* parent);
// Asks to end an abnormal pause: the trimmed resume note (maybe empty) on confirm, else none.
QCoro::Task<std::optional<QString>> showProductionAbnormalResumeDialog(QWidget* parent);
