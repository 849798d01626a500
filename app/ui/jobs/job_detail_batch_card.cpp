/*
 * Builds the card of one batch entirely in the constructor; nothing updates it later, so changed
 * data needs a new card. The lines are first collected in order and then turned into labels by one
 * loop. Whether the batch is in progress decides about the NG and good counts, the completion line
 * and the correction button.
 */
#include "ui/jobs/job_detail_batch_card.h"

#include "core/jobs/job_process_entry.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A time or operator as sent, "-" when missing.
QString orDash(const Json& batch, const char* key)
{
    return jsonTextOpt(batch, key).value_or(QStringLiteral("-"));
}

// A missing count reads as "0 PCS", unlike a missing time or operator, which reads as "-".
QString pieces(const Json& batch, const char* key)
{
    return jsonTextOpt(batch, key).value_or(QStringLiteral("0")) + QStringLiteral(" PCS");
}

} // namespace

JobDetailBatchCard::JobDetailBatchCard(const Json& batch, bool canEditBatch, QWidget* parent)
    : RoundedPanel(ThemeColor::cardFill, ThemeColor::boxOutline, 8, parent)
{
    setObjectName(QStringLiteral("batchCard"));
    const bool inProgress = isInProgress(batch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    PlainTextLabel* title = plainTextLabel(this, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("batchTitle"));
    keepOnOneLine(title);
    title->setText(appText("batch_no_prefix") + jsonText(batch, "batch_no") + appText("batch_no_suffix")
                   + QStringLiteral(u"｜") + jsonText(batch, "status"));
    layout->addWidget(title);

    // Quantity lines are labels and numbers; time lines carry an operator's name.
    struct Line {
        QString text;
        bool wraps;
    };
    // The planned quantity comes first for each batch, whatever its state.
    QList<Line> lines{{appText("batch_quantity") + kFullWidthColon + pieces(batch, "planned_qty"), false}};
    // Left out while the batch is in progress, where the fallback would show missing counts as
    // zeros.
    if (!inProgress) {
        lines.append({appText("ng_quantity_label") + kFullWidthColon + pieces(batch, "ng_qty") + QStringLiteral("    ")
                          + appText("good_quantity") + kFullWidthColon + pieces(batch, "good_qty"),
                      false});
    }
    lines.append({appText("start_time") + kFullWidthColon + orDash(batch, "started_at") + QStringLiteral("    ")
                      + appText("operator_label") + kFullWidthColon + orDash(batch, "started_by"),
                  true});
    // Tested a second time rather than joined with the block above, because the start line has to
    // stand between the counts and the completion.
    if (!inProgress) {
        lines.append({appText("complete_time") + kFullWidthColon + orDash(batch, "completed_at")
                          + QStringLiteral("    ") + appText("operator_label") + kFullWidthColon
                          + orDash(batch, "completed_by"),
                      true});
    }
    for (const Line& line : lines) {
        PlainTextLabel* label = plainTextLabel(this, 14);
        label->setObjectName(QStringLiteral("batchLine"));
        // A line that may wrap keeps the label's own setting, so a long operator name can run on
        // to another line.
        if (!line.wraps) {
            keepOnOneLine(label);
        }
        label->setText(line.text);
        layout->addWidget(label);
    }

    // Otherwise _editButton stays null, so a caller has to test editButton() before connecting to
    // it. The card itself connects nothing to the button.
    if (!inProgress && canEditBatch) {
        _editButton = fullWidthButton(this, QStringLiteral(u"✏ ") + appText("edit_batch"), 48, "outlined");
        _editButton->setObjectName(QStringLiteral("editBatchButton"));
        layout->addSpacing(4);
        layout->addWidget(_editButton);
    }
}
