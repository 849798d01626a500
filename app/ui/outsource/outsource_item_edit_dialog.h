#pragma once

#include "core/outsource/outsource_item_edit.h"
#include "core/outsource/outsource_order_records.h"

#include <QStringList>
#include <QCoroTask>

#include <optional>

class QWidget;

// The dialog "outsource_order_edit_item" with the item's vendor (and a chip per vendor name),
// item size and material, quantity, unit (PCS when the item has none) and note. Completes with
// the texts as typed on save, none on cancel. Checks nothing.
QCoro::Task<std::optional<OutsourceItemEdit>> askOutsourceItemEdit(QWidget* parent, OutsourceOrderItem item,
                                                                   QStringList vendors);
