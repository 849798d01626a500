/*
 * Builds the setup and production part of a process card from ready-made values. The constructor
 * lays out two summary cards and, below them, two record cards; nothing here changes a text
 * afterwards, so new values need a new view. Clicks leave as signals that carry a stage number or
 * a run's JSON, copied when the button was made. The one piece of state is the list of correction
 * buttons, which _completedRun fills and setWritesEnabled walks.
 */
#include "ui/jobs/job_detail_gate_view.h"

#include "core/l10n/app_text.h"
#include "ui/jobs/erp_pair_or_stack.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStageGap = 10;

// The layout is handed back through body so that callers can append lines under the heading. body
// is written without a check, so it must not be null.
QFrame* recordCard(QWidget* parent, const QString& objectName, const QString& title, QVBoxLayout** body)
{
    auto* card = new RoundedPanel(ThemeColor::panelFill, ThemeColor::cardOutline, 8, parent);
    card->setObjectName(objectName);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    PlainTextLabel* heading = plainTextLabel(card, 15, QFont::Bold);
    heading->setText(title);
    layout->addWidget(heading);
    *body = layout;
    return card;
}

// Labels of one call share the object name, so it marks a kind of line and does not find a single
// one.
void addLines(QWidget* parent, QVBoxLayout* layout, const QStringList& lines, const char* objectName = "gateLine")
{
    for (const QString& line : lines) {
        PlainTextLabel* label = plainTextLabel(parent, 14);
        label->setObjectName(QLatin1String(objectName));
        label->setText(line);
        layout->addWidget(label);
    }
}

QPushButton* textButton(QWidget* parent, const QString& text, const char* objectName)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    setTextColor(button, ThemeColor::badgeText);
    return button;
}

} // namespace

JobDetailGateView::JobDetailGateView(const JobDetailGateViewValues& values, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* summaries =
        new ErpPairOrStack(_summaryCard(values.setupSummary), _summaryCard(values.productionSummary), this);
    summaries->setObjectName(QStringLiteral("gateSummaryPair"));
    layout->addWidget(summaries);
    // C++ leaves open which of the two cards is built first. Neither needs the other, and only
    // _productionRecords adds to _editButtons.
    auto* records = new ErpPairOrStack(_setupRecords(values), _productionRecords(values), this);
    records->setObjectName(QStringLiteral("gateRecordsPair"));
    layout->addWidget(records);
}

// The details buttons are not in the list and stay usable during a write. The pointers are not
// owned here: a run box deleted on its own would have to take its button out of the list first.
void JobDetailGateView::setWritesEnabled(bool enabled)
{
    for (QPushButton* button : _editButtons) {
        button->setEnabled(enabled);
    }
}

QWidget* JobDetailGateView::_summaryCard(const GateSummaryCardValues& values)
{
    QVBoxLayout* body = nullptr;
    QFrame* card = recordCard(this, QStringLiteral("gateSummaryCard"), values.title, &body);
    addLines(card, body, values.lines);
    return card;
}

QWidget* JobDetailGateView::_setupRecords(const JobDetailGateViewValues& values)
{
    QVBoxLayout* body = nullptr;
    QFrame* card = recordCard(this, QStringLiteral("setupStageRecords"), appText("erp_setup_stage_records"), &body);
    for (const QStringList& stage : values.setupStages) {
        addLines(card, body, stage);
        body->addSpacing(kStageGap);
    }
    return card;
}

QWidget* JobDetailGateView::_productionRecords(const JobDetailGateViewValues& values)
{
    QVBoxLayout* body = nullptr;
    QFrame* card =
        recordCard(this, QStringLiteral("productionStageRecords"), appText("erp_production_stage_records"), &body);
    // The placeholder stands in for the whole stage list, which is then not looked at.
    if (values.productionPlaceholder) {
        addLines(card, body, {*values.productionPlaceholder});
        return card;
    }
    for (const ProductionStageRecordValues& stage : values.productionStages) {
        addLines(card, body, stage.lines);
        // The test is on hasCompletedRuns and not on runs, because runs stays empty until the
        // stage is opened. Testing runs would leave a closed stage without the button that opens
        // it.
        if (stage.hasCompletedRuns) {
            QPushButton* details = textButton(card, appText("erp_view_production_details"), "productionDetailsButton");
            // The click comes after the loop and perhaps after values is gone, so the lambda takes
            // a copy of the number.
            const long long stageNo = stage.stageNo;
            connect(details, &QPushButton::clicked, this, [this, stageNo] { emit productionStageToggled(stageNo); });
            body->addWidget(details, 0, Qt::AlignLeft);
        }
        for (const CompletedRunValues& run : stage.runs) {
            body->addWidget(_completedRun(card, run));
        }
        body->addSpacing(kStageGap);
    }
    return card;
}

QWidget* JobDetailGateView::_completedRun(QWidget* parent, const CompletedRunValues& run)
{
    auto* box = new RoundedPanel(ThemeColor::cardFill, ThemeColor::boxOutline, 6, parent);
    box->setObjectName(QStringLiteral("completedRunBox"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    PlainTextLabel* heading = plainTextLabel(box, 14, QFont::Bold);
    heading->setObjectName(QStringLiteral("completedRunHeading"));
    heading->setText(run.heading);
    layout->addWidget(heading);
    addLines(box, layout, run.lines, "completedRunLine");
    // The label alone decides whether there is a button; correction and audit send the same
    // signal.
    if (run.editLabel) {
        QPushButton* edit = textButton(box, *run.editLabel, "productionQtyEditButton");
        const Json runJson = run.run;
        connect(edit, &QPushButton::clicked, this, [this, runJson] { emit productionQtyEditRequested(runJson); });
        // A new button starts enabled. A view built while a write runs therefore needs
        // setWritesEnabled(false) from its owner.
        _editButtons.push_back(edit);
        layout->addWidget(edit, 0, Qt::AlignLeft);
    }
    return box;
}
