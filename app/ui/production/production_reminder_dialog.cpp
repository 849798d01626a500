/*
 * Shows one modal reminder for a list of overdue runs and answers whether it was shown. The runs
 * and their stages are parallel lists: entry i of one belongs to entry i of the other, and the
 * code below relies on equal, non-empty lists checked at the start. The coroutine loads the texts,
 * waits for the context to be visible, builds the dialog and suspends until it closes. Both
 * buttons accept the dialog, so a shared flag carries the choice of the view button back to the
 * coroutine. The diagnostic reminder takes the same path with one made-up run.
 */
#include "ui/production/production_reminder_dialog.h"

#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_reminder_texts.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/next_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QCoroTimer>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

constexpr int kReminderContentWidth = 420;
// Taller content scrolls inside this height, so a long list of runs cannot push the buttons off
// the screen.
constexpr int kContentMaxHeight = 360;

// Only its buttons close it: Escape and the window's close button do nothing.
class ReminderDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog sends both Escape and the window's close button through reject(), so the empty body
    // is enough to block them. A button wired to reject() would do nothing either, which is why
    // both buttons call accept().
    void reject() override {}
};

bool mounted(const QPointer<QWidget>& context)
{
    // The QPointer turns null when the widget is destroyed. isVisible() is also false while a
    // parent is hidden, so a page in the background does not count as on screen.
    return context && context->isVisible();
}

// "label：value", or the label alone without a value.
QString _line(const QString& label, const QString& value)
{
    return value.isEmpty() ? label : label + QStringLiteral("：") + value;
}

QString machineName(const ProductionOverdueRun& run)
{
    return machineDisplayName(run.machineNo, std::nullopt, run.machineLabel);
}

QString dialogTitle(const std::vector<ProductionOverdueRun>& runs, const QStringList& stages)
{
    // A single run is titled by its own stage; several share a title with their count, so three
    // runs put "3" in place of {n}.
    if (runs.size() == 1) {
        return productionReminderDialogTitle(stages.front());
    }
    return QStringLiteral("⚠ ")
        + appText("prod_remind_many").replace(QStringLiteral("{n}"), QString::number(runs.size()));
}

PlainTextLabel* textLine(QWidget* parent, const QString& text)
{
    auto* label = new PlainTextLabel(parent);
    label->setText(text);
    return label;
}

void _singleBody(QVBoxLayout* body, QWidget* parent, const ProductionOverdueRun& run, const QString& stage)
{
    body->addWidget(textLine(parent, productionReminderDialogBody(stage)));
    const QString gate = appText("setup_gate_no").replace(QStringLiteral("{n}"), QString::number(run.stageNo));
    // The array order is the order on screen. A run without a drawing number, for example, still
    // gets its line, with the label alone.
    const std::pair<const char*, QString> lines[] = {
        {"setup_machine_no", machineName(run)},
        {"prod_job_no", run.controlNo},
        {"setup_drawing_no", run.drawingNo},
        {"setup_current_process", run.processName},
        {"prod_gate", gate},
        {"prod_expected_end", productionExpectedClock(run.expectedEndAt)},
        {"prod_over_expected", QString::number(run.minutesAfterExpected) + appText("prod_overdue_minutes")},
    };
    for (const auto& [key, value] : lines) {
        body->addWidget(textLine(parent, _line(appText(key), value)));
    }
}

void manyBody(QVBoxLayout* body, QWidget* parent, const std::vector<ProductionOverdueRun>& runs,
              const QStringList& stages)
{
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The divider goes before every run but the first: three runs get two dividers and none at
        // the ends.
        if (i > 0) {
            auto* divider = new QFrame(parent);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            body->addWidget(divider);
        }
        const ProductionOverdueRun& run = runs[i];
        QStringList parts;
        // Empty parts are dropped before joining, so a run without a drawing number shows no
        // doubled separator.
        for (const QString& part : {machineName(run), run.drawingNo,
                                    productionReminderListLabel(stages[qsizetype(i)], run.minutesAfterExpected)}) {
            if (!part.isEmpty()) {
                parts << part;
            }
        }
        body->addWidget(textLine(parent, parts.join(QStringLiteral("｜"))));
    }
}

QDialog* buildDialog(QWidget* context, const std::vector<ProductionOverdueRun>& runs, const QStringList& stages,
                     const std::shared_ptr<bool>& viewChosen)
{
    auto* dialog = new ReminderDialog(context);
    dialog->setObjectName(QStringLiteral("productionReminderDialog"));
    const QString title = dialogTitle(runs, stages);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(dialogHeading(dialog, title));

    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("reminderContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    if (runs.size() == 1) {
        _singleBody(body, content, runs.front(), stages.front());
    } else {
        manyBody(body, content, runs, stages);
    }
    // Takes up spare height, so the lines stay together at the top.
    body->addStretch(1);
    scroll->setWidget(content);
    // The width is fixed before the height is measured, because wrapped lines need a known width
    // to tell how tall they are.
    content->setFixedWidth(kReminderContentWidth);
    // Room for the vertical scroll bar is added to the content width. With the horizontal bar
    // switched off, the right edge of the text would otherwise be cut once the content scrolls.
    scroll->setFixedWidth(kReminderContentWidth + scroll->verticalScrollBar()->sizeHint().width());
    const int wanted =
        body->hasHeightForWidth() ? body->totalHeightForWidth(kReminderContentWidth) : content->sizeHint().height();
    // A content height of 200 gives an area of 200 without scrolling; 500 gives 360 and scrolls.
    scroll->setFixedHeight(std::min(wanted, kContentMaxHeight));
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* view = new QPushButton(appText("prod_view_production"), dialog);
    view->setObjectName(QStringLiteral("reminderViewButton"));
    auto* dismiss = new QPushButton(appText("prod_overdue_dismiss"), dialog);
    dismiss->setObjectName(QStringLiteral("reminderDismissButton"));
    buttons->addWidget(view);
    buttons->addWidget(dismiss);
    layout->addLayout(buttons);
    // The flag is set before accept(), since the waiting coroutine reads it once the dialog has
    // closed. The handler holds its own share of the flag, so the flag lives as long as either
    // side needs it.
    QObject::connect(view, &QPushButton::clicked, dialog, [dialog, viewChosen] {
        *viewChosen = true;
        dialog->accept();
    });
    QObject::connect(dismiss, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

} // namespace

QCoro::Task<bool> showProductionReminderDialog(QWidget* context, std::vector<ProductionOverdueRun> runs,
                                               QStringList stages, std::function<void()> onOpenProduction, bool isTest)
{
    if (runs.empty() || qsizetype(runs.size()) != stages.size()) {
        co_return false;
    }
    // The context may be destroyed during any of the waits below, so it is reached only through
    // this pointer.
    QPointer<QWidget> place(context);
    // The dialog reads its texts while it is built, so they have to be loaded before
    // buildDialog().
    co_await AppText::load(AppText::currentLanguage(), productionTextKeys());
    // Visibility is checked before each wait, so a context already on screen is not delayed. The
    // sleeps grow from 40 ms to 320 ms, 1440 ms in all, with one frame waited for before each.
    for (int n = 0; n < 8 && !mounted(place); ++n) {
        co_await afterNextFrame(place);
        co_await QCoro::sleepFor(kReminderDialogWaitStep * (n + 1));
    }
    if (!mounted(place)) {
        co_return false;
    }
    const auto viewChosen = std::make_shared<bool>(false);
    QDialog* dialog = nullptr;
    try {
        dialog = buildDialog(place, runs, stages, viewChosen);
    } catch (const std::exception&) {
        // A dialog that could not be built is answered like one that was never shown.
        co_return false;
    }
    co_await awaitDialog(dialog);
    // The callback may be empty, as it is by default, and calling an empty std::function throws.
    if (*viewChosen && !isTest && onOpenProduction) {
        onOpenProduction();
    }
    co_return true;
}

QCoro::Task<bool> showProductionReminderTestDialog(QWidget* context)
{
    const QString expectedEnd = taipeiWallClockNow().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Due at this very moment with zero minutes over, which matches the "due" stage passed along
    // with it.
    ProductionOverdueRun test{.runId = -1,
                              .machineLabel = QStringLiteral("TEST"),
                              .machineNo = QStringLiteral("TEST"),
                              .controlNo = QStringLiteral("TEST-REMINDER"),
                              .drawingNo = QStringLiteral("DIAG"),
                              .processName = QStringLiteral("測試"),
                              .stageNo = 1,
                              .expectedEndAt = expectedEnd,
                              .reminderStage = QStringLiteral("due"),
                              .minutesAfterExpected = 0,
                              .reachedStages = {QStringLiteral("due")}};
    std::vector<ProductionOverdueRun> runs{std::move(test)};
    QStringList stages{QStringLiteral("due")};
    // With no callback and the test flag set, the view button only closes the dialog.
    co_return co_await showProductionReminderDialog(context, std::move(runs), std::move(stages), {}, true);
}
