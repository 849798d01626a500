#pragma once

#include <QCoroTask>

class QWidget;

// The title-less questions before a fault is reported or cleared: true only by the confirm
// button; cancel, Escape or closing give false.
QCoro::Task<bool> confirmMachineFaultStart(QWidget* parent);
QCoro::Task<bool> confirmMachineFaultClear(QWidget* parent);
// Before a fault record and its photos are deleted for good; the confirm button is red.
QCoro::Task<bool> confirmMachineFaultRecordDelete(QWidget* parent);
