#pragma once

#include "core/outsource/outsource_order_records.h"

#include <QList>
#include <QCoroTask>

#include <vector>

class QWidget;

// Asks which pending items of a group to remove: a tick box per item, none ticked at first;
// the confirm button counts the ticks and is enabled for 1 to 500. Completes with the ticked
// ids in the order they were ticked, or empty when the dialog was cancelled.
QCoro::Task<QList<long long>> choosePendingItemsToDelete(QWidget* parent, std::vector<OutsourceOrderItem> items);
