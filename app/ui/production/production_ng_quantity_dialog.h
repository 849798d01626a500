#pragma once

#include <QString>
#include <QCoroTask>

#include <optional>

class QWidget;

// The correction of a registered production NG record: one numeric field pre-filled with
// `current`. The typed text on confirm; none on cancel, Escape or a click outside.
QCoro::Task<std::optional<QString>> askProductionNgQuantity(QWidget* parent, QString current);
