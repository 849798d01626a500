#pragma once

#include <QString>
#include <QCoroTask>

class QWidget;

// After a work order or a process was closed: the control number as a Code 128 symbol in a
// 280 x 88 box (empty when Code 128 cannot carry it) with the caption `control_no`："…" under
// it. Completes when the dialog is closed (its button, Escape or a click outside). A blank
// number, or a context already gone, opens nothing.
QCoro::Task<void> showCloseBarcodeDialog(QWidget* context, QString controlNo, QString title);
