#pragma once

#include "core/net/json_read.h"

#include <QColor>
#include <QString>

#include <vector>

// One line below a work-order card's title.
struct WorkOrderCardLine {
    QString text;
    bool allDone = false; // the green, bold line of an order whose steps are all done
};

// What a work-order card of the search results or of a records list shows.
struct WorkOrderCardValues {
    QString controlNo; // handed to the detail
    QString title;     // the drawing number
    std::vector<WorkOrderCardLine> lines;
    QColor background; // the age tint
    bool chevron = false;
};

// A search result: control number, quantity, current process ("-" when missing), status and
// creation date as sent; tinted unless jobStatusLooksCompleted.
WorkOrderCardValues searchResultCardValues(const Json& entry);

// A records-list entry: control number, quantity (0 when missing), steps done of all, then the
// all-done line with the last completion, or the current process. White on the completed
// list, when all steps are done or when the order was closed by force.
WorkOrderCardValues recordsListCardValues(const Json& entry, bool completedList);

// The current process of a records-list entry: `force_closed_status` for an order closed by
// force, else `current_process`, else `not_started`.
QString recordsCurrentProcessText(const Json& entry);
