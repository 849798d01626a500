#pragma once

#include "core/outsource/outsource_order_records.h"

#include <QString>
#include <QStringList>

#include <vector>

// Pending items of one process code, process name and vendor, in list order.
struct OutsourceOrderGroup {
    QString key; // processCode|processName|vendorName
    std::vector<OutsourceOrderItem> items;

    const OutsourceOrderItem& first() const { return items.front(); }
};

// The groups in the order their keys first occur, then sorted by the first item's
// processName|vendorName in UTF-16 code units (equal ones keep that order).
std::vector<OutsourceOrderGroup> outsourceOrderGroups(const std::vector<OutsourceOrderItem>& items);

// The vendor as cards name it: "outsource_order_unassigned_vendor" when blank.
QString outsourceVendorText(const QString& vendorName);
bool isOutsourceVendorUnassigned(const QString& vendorName);

// The lines of a group card: the first three items, then "＋ n" for the rest.
QStringList outsourceGroupLines(const OutsourceOrderGroup& group);

// The translation key of an opened order's status.
const char* outsourceHistoryStatusKey(const QString& status);
