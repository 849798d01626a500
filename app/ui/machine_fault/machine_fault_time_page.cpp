/*
 * Shows fault counts and durations for a month, a year or a picked range, as totals, a table by
 * machine and a list of faults. The chips set _period, and a picked range also sets _from and _to;
 * _load() then checks them through _loadRefusal(), and _fetch() asks for one summary. _render()
 * draws every section from that _summary, so the figures on screen come from the same reply.
 * Chips, labels and tables hold no state of their own and are set anew on each draw.
 */
#include "ui/machine_fault/machine_fault_time_page.h"

#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/l10n/duration_format.h"
#include "core/machine_fault/machine_fault_record.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/machines/machine_catalog.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/start_end_date_pick.h"
#include "ui/toolkit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A missing date becomes an empty string, which is what the request carries when no range was
// picked.
QString dateText(const std::optional<QDate>& date)
{
    return date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Falls back to the code, so a row or card is not left without a title when there is no display
// name.
QString machineTitle(const QString& code, const QString& name)
{
    const QString shown = machineDisplayName(code, name);
    return shown.isEmpty() ? code : shown;
}

// Checkable, so a click flips the chip by itself; _render() sets the right state again from
// _period.
QPushButton* chip(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    return button;
}

// Made without a parent, since the layout it is added to gives it one.
PlainTextLabel* cell(const QString& text, bool bold)
{
    PlainTextLabel* label = plainTextLabel(nullptr, 14, bold ? QFont::Bold : QFont::Normal);
    label->setText(text);
    return label;
}

} // namespace

MachineFaultTimePage::MachineFaultTimePage(const Session& session, QWidget* parent)
    : MachineFaultListPage(
        session, {.spacing = 12, .messageSize = 14, .messageWeight = QFont::Normal, .messageLines = 3}, parent)
{
    setObjectName(QStringLiteral("machineFaultTimePage"));
    QWidget* column = _frame.column();
    QVBoxLayout* layout = _frame.columnLayout();
    auto* chips = new QHBoxLayout;
    _monthChip = chip(column, "monthChip");
    _yearChip = chip(column, "yearChip");
    _customChip = chip(column, "customChip");
    // The chips are in no exclusive group. That just one of them is checked comes from _render(),
    // which compares each with _period.
    for (QPushButton* button : {_monthChip, _yearChip, _customChip}) {
        chips->addWidget(button);
    }
    chips->addStretch(1);
    layout->addLayout(chips);
    connect(_monthChip, &QPushButton::clicked, this, [this] { _choosePeriod(QStringLiteral("month")); });
    connect(_yearChip, &QPushButton::clicked, this, [this] { _choosePeriod(QStringLiteral("year")); });
    // Drawn at once because a cancelled pick starts no load, and nothing else would undo the
    // click's flip of the chip.
    connect(_customChip, &QPushButton::clicked, this, [this] {
        _render(); // the chip stays as it was until a range is picked
        fireAndForget(_pickRange());
    });
    _rangeLine = plainTextLabel(column, 14);
    _rangeLine->setObjectName(QStringLiteral("rangeLine"));
    layout->addWidget(_rangeLine);
    _addMachineFilter();

    auto* summaryCard = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 8, column);
    summaryCard->setObjectName(QStringLiteral("summaryCard"));
    _summaryLines = new QVBoxLayout(summaryCard);
    layout->addWidget(summaryCard);
    _byMachineHeading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_byMachineHeading);
    auto* tableCard = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 8, column);
    tableCard->setObjectName(QStringLiteral("machineTable"));
    _table = new QGridLayout(tableCard);
    layout->addWidget(tableCard);
    _historyHeading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_historyHeading);
    _items = _addCardFeed();
    // Has to come after the last row and before _render(), which needs the footer made here.
    _frame.finishColumn();

    _render();
    fireAndForget(_load());
}

// Leaves _from and _to as they were, so the next range pick opens with the earlier dates. Clicking
// the chip already chosen loads again, and the draw in _load() checks it again.
void MachineFaultTimePage::_choosePeriod(const QString& period)
{
    _period = period;
    fireAndForget(_load());
}

// A custom period needs both ends; with one missing, _load() shows this text and sends no request.
// _pickRange() keeps to that by setting the period and both dates together.
QString MachineFaultTimePage::_loadRefusal() const
{
    if (_period == QStringLiteral("custom") && (!_from || !_to)) {
        return appText("machine_fault_invalid_period");
    }
    return {};
}

// Sends the dates with every period, even when they are left from an earlier custom range, so
// _period has to go along to say which one is meant. The old summary stays in place until a
// current reply replaces it.
QCoro::Task<bool> MachineFaultTimePage::_fetch(LoadTicket load)
{
    MachineFaultTimeSummary summary = co_await _api.timeSummary(dateText(_from), dateText(_to), _machine, _period);
    if (!load.current()) {
        co_return false;
    }
    _summary = std::move(summary);
    co_return true;
}

// Opens the picker with the present range. Cancelling changes neither period nor dates, so the
// figures on screen still match the chips.
QCoro::Task<void> MachineFaultTimePage::_pickRange()
{
    QPointer<MachineFaultTimePage> self(this);
    // Built apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
    StartEndPickTexts texts{appText("stats_from"), appText("stats_to"), appText("stats_cancel"), appText("stats_ok")};
    const std::optional<DateRange> range = co_await pickStartThenEnd(this, _from, _to, taipeiToday(), std::move(texts));
    if (!range || !self) {
        co_return;
    }
    // Set only after the pick is confirmed, and before _load(), which reads all three values for
    // the check and the request.
    _period = QStringLiteral("custom");
    _from = range->first;
    _to = range->last;
    co_await _load();
}

void MachineFaultTimePage::_render()
{
    _frame.render(appText("machine_fault_time"), _loading, _message);
    _monthChip->setText(appText("stats_month"));
    _yearChip->setText(appText("machine_fault_period_year"));
    _customChip->setText(appText("stats_custom"));
    _monthChip->setChecked(_period == QStringLiteral("month"));
    _yearChip->setChecked(_period == QStringLiteral("year"));
    _customChip->setChecked(_period == QStringLiteral("custom"));
    // Dates kept from an earlier pick stay hidden under month and year, where they would describe
    // the wrong period.
    const bool showRange = _period == QStringLiteral("custom") && _from && _to;
    _rangeLine->setVisible(showRange);
    _rangeLine->setText(dateText(_from) + QStringLiteral(" ~ ") + dateText(_to));

    std::vector<MachineFaultRecord> known;
    for (const MachineFaultTimeMachineRow& row : _summary.byMachine) {
        known.push_back(MachineFaultRecord{.machineCode = row.machineCode, .machineName = row.machineName});
    }
    for (const MachineFaultTimeItem& item : _summary.items) {
        known.push_back(MachineFaultRecord{.machineCode = item.machineCode, .machineName = item.machineName});
    }
    _renderMachineFilter(machineFaultMachineCodes(known), machineFaultMachineNames(known));

    // Emptied before refilling, as _render() runs several times per load and would otherwise add
    // the same lines again.
    clearRebuiltLayout(_summaryLines);
    _summaryLines->addWidget(
        cell(appText("machine_fault_count") + QStringLiteral("：") + QString::number(_summary.faultCount), false));
    _summaryLines->addWidget(cell(appText("machine_fault_cleared_total_time") + QStringLiteral("：")
                                      + formatWorkDuration(_summary.clearedSeconds),
                                  false));
    _summaryLines->addWidget(cell(appText("machine_fault_active_machine_count") + QStringLiteral("：")
                                      + QString::number(_summary.activeMachineCount),
                                  false));

    _byMachineHeading->setText(appText("machine_fault_by_machine"));
    clearRebuiltLayout(_table);
    _table->addWidget(cell(appText("admin_machine_code"), true), 0, 0);
    _table->addWidget(cell(appText("machine_fault_count"), true), 0, 1);
    _table->addWidget(cell(appText("machine_fault_total_duration"), true), 0, 2);
    // Row 0 holds the headings, so the first machine goes in row 1 and the third in row 3.
    int row = 1;
    for (const MachineFaultTimeMachineRow& machine : _summary.byMachine) {
        _table->addWidget(cell(machineTitle(machine.machineCode, machine.machineName), false), row, 0);
        _table->addWidget(cell(QString::number(machine.faultCount), false), row, 1);
        _table->addWidget(cell(formatWorkDuration(machine.durationSeconds), false), row, 2);
        ++row;
    }

    _historyHeading->setText(appText("machine_fault_history"));
    // The builder reads _summary by index when a card is made, so a new summary has to be followed
    // by a new draw. An item with a start time gives five lines, one without gives four.
    _showCards(
        _items, qsizetype(_summary.items.size()),
        [this](qsizetype index) -> QWidget* {
            const MachineFaultTimeItem& item = _summary.items[size_t(index)];
            QStringList lines{item.machineCode};
            if (const QString started = MachineFaultRecord::formatWhen(item.faultStartedAt); !started.isEmpty()) {
                lines << appText("fault_started_at") + QStringLiteral("：") + started;
            }
            // stillOpen decides between the "not cleared" text and the time, while the state line
            // below goes by isActive().
            lines << appText("fault_cleared_at") + QStringLiteral("：")
                    + (item.stillOpen ? appText("machine_fault_not_cleared")
                                      : MachineFaultRecord::formatWhen(item.faultClearedAt));
            lines << appText("machine_fault_this_duration") + QStringLiteral("：")
                    + formatWorkDuration(item.durationSeconds);
            lines << appText(item.isActive() ? "machine_fault_card_active" : "machine_fault_cleared");
            // Deletion is hidden here for managers too; tapping the card still opens the record's
            // detail.
            return _recordCard(machineTitle(item.machineCode, item.machineName), lines, item.id,
                               MachineFaultCard::Delete::hidden);
        },
        "emptyText", "machine_fault_time_empty");
}
