#pragma once

#include "core/net/json_read.h"

#include <QColor>
#include <QString>

#include <vector>

class AppTextSnapshot;

// A piece of a painted line: plain text, or emphasised (bold, coloured).
struct StatsSpan {
    QString text;
    bool bold = false;
    QColor color; // invalid: the line's own colour
};

// How a line of a section view looks; each style has a fixed height.
enum class StatsRowStyle {
    heading,       // a bold heading (a department, a block)
    boldLine,      // a bold figure line
    line,          // a plain line, "stats_empty" included
    entryTitle,    // the first line of an entry
    entrySubtitle, // each further line of an entry
    gap,
};

struct StatsViewRow {
    StatsRowStyle style = StatsRowStyle::line;
    std::vector<StatsSpan> spans;
    // The work order an entry's lines open; empty for none.
    QString controlNo;

    QString text() const;
};

// A section view as painted lines: the rows above the pager, then those below it (the NG
// view's top reasons).
struct StatsView {
    std::vector<StatsViewRow> rows;
    std::vector<StatsViewRow> afterPager;
};

namespace stats {

// The department label of a code: lathe, mill, anything else (none included) other.
QString _deptLabel(const QString& code, const AppTextSnapshot& texts);

// The view of a section kind from its reply; a kind without a view shows "stats_empty". Pure:
// runs on a worker for large replies.
StatsView statsSectionView(const QString& kind, const Json& reply, const AppTextSnapshot& texts);

} // namespace stats
