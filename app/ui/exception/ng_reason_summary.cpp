/*
 * Groups the records by reason and builds the labels for the result, all within the constructor.
 * Nothing of the records is kept, so changed records need a new widget.
 */
#include "ui/exception/ng_reason_summary.h"

#include "core/exception/ng_reason_totals.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/toolkit/plain_text_label.h"

#include <QVBoxLayout>

NgReasonSummary::NgReasonSummary(const std::vector<Json>& records, std::optional<long long> stage, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The total line and the breakdown both draw on this one grouping, so they cover the same
    // records.
    const NgReasonTotals totals = groupNgReasons(records, stage);
    PlainTextLabel* total = plainTextLabel(this, 15);
    total->setObjectName(QStringLiteral("ngTotalLine"));
    column->addWidget(total);
    if (totals.empty()) {
        // Records without a reason name count nowhere, so this may hide pieces they carry.
        total->setText(appText("prod_ng") + kFullWidthColon + QLatin1Char('0'));
        // Ends with the zero line alone, so no heading stands above an empty breakdown.
        return;
    }
    total->setText(appText("prod_ng") + kFullWidthColon + QString::number(ngTotalOf(totals)));
    column->addSpacing(6);
    PlainTextLabel* heading = plainTextLabel(this, 15, QFont::Bold);
    heading->setObjectName(QStringLiteral("ngBreakdownHeading"));
    heading->setText(appText("exc_ng_breakdown"));
    column->addWidget(heading);
    // Lines follow the order in which the grouping holds its reasons; no sorting happens here.
    for (const auto& [name, quantity] : totals) {
        PlainTextLabel* line = plainTextLabel(this, 15);
        line->setObjectName(QStringLiteral("ngReasonLine"));
        line->setText(name + kFullWidthColon + QString::number(quantity));
        column->addWidget(line);
    }
}
