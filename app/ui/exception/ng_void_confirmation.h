#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

class QWidget;

// Asks whether to void the record: its drawing, machine, reason and the quantity given, and
// that the voided pieces leave the NG total. True only on the void button.
QCoro::Task<bool> confirmNgVoid(QWidget* parent, Json record, QString quantity);
// The same question with each line's value given: the setup NG screen names the work order's
// drawing and the raw machine code.
QCoro::Task<bool> confirmNgVoidOf(QWidget* parent, QString drawingNo, QString machine, QString reason,
                                  QString quantity);
