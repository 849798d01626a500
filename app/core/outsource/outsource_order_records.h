#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

#include <vector>

// One pending outsourced line, or one line of an opened order.
struct OutsourceOrderItem {
    long long id = 0;
    QString controlNo;
    QString drawingNo;
    QString processCode;
    QString processName;
    QString vendorName; // empty: no vendor assigned yet
    QString productSpec;
    long long quantity = 0;
    long long sourceQuantity = 0;
    QString unit = QStringLiteral("PCS");
    QString dueDate;
    QString itemNote;

    static OutsourceOrderItem fromJson(const Json& object);
};

// One opened order with its lines. Throws std::invalid_argument when a present
// `drawing_numbers`, `control_numbers` or `items` is no list.
struct OutsourceOrderHistory {
    long long id = 0;
    QString vendorName;
    QString processName;
    QString processDate;
    QString orderNo;
    QString dueDate;
    QString handlerName;
    QString remarks;
    QString printedAt;
    QString status; // "awaiting_return", "completed", anything else: labels not printed yet
    QString labelPrintedAt;
    long long lineCount = 0;
    QStringList drawingNumbers;
    QStringList controlNumbers; // what the labels carry
    std::vector<OutsourceOrderItem> items;

    static OutsourceOrderHistory fromJson(const Json& object);
    // Each element's text, trimmed, empty ones dropped; empty when missing or null.
    static QStringList _stringList(const Json& value);
};

// What the pending list returns. Throws std::invalid_argument when a present `items` or
// `vendors` is no list.
struct OutsourceOrderListResult {
    std::vector<OutsourceOrderItem> items;
    QStringList vendors; // trimmed, without empty ones and duplicates, in code-unit order
    QString currentUserName;
    bool canDeleteOrder = false; // only the JSON literal true

    static OutsourceOrderListResult fromJson(const Json& object);
};

// The elements of `key` that are objects, read as items; throws when a present value is no list.
std::vector<OutsourceOrderItem> outsourceOrderItems(const Json& object, const char* key);
