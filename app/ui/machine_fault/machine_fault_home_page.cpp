/*
 * Shows the active faults first and below them a history narrowed by machine and state. The
 * constructor lays out the column, draws once and starts the inherited _load(), which calls
 * _fetch() to fill _active and _history and then _render() to show them. Choosing a filter or
 * returning from an opened page takes the same path again. _render() rebuilds both filter boxes
 * from scratch, so the choices live in _machine and _statusFilter, not in the widgets.
 */
#include "ui/machine_fault/machine_fault_home_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "ui/machine_fault/machine_fault_machine_history_page.h"
#include "ui/machine_fault/machine_fault_time_page.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the text lines of one card, leaving out details the record lacks. A record with code M1,
// control number C7, no start time, work type or process, and stage 0 gives three lines: M1, the
// state text and C7.
QStringList cardLines(const MachineFaultRecord& record)
{
    QStringList lines{record.machineCode, machineFaultStateText(record)};
    if (const QString started = MachineFaultRecord::formatWhen(record.faultStartedAt); !started.isEmpty()) {
        lines << appText("fault_started_at") + QStringLiteral("：") + started;
    }
    if (!record.relatedWorkType.isEmpty()) {
        lines << machineFaultWorkTypeLabel(record.relatedWorkType);
    }
    if (!record.relatedControlNo.isEmpty()) {
        lines << record.relatedControlNo;
    }
    if (!record.relatedProcessName.isEmpty()) {
        lines << appText("setup_current_process") + QStringLiteral("：") + record.relatedProcessName;
    }
    if (record.relatedStageNo > 0) {
        lines << machineFaultStageText(record.relatedStageNo);
    }
    return lines;
}

} // namespace

MachineFaultHomePage::MachineFaultHomePage(const Session& session, QWidget* parent)
    : MachineFaultListPage(session, {}, parent)
{
    setObjectName(QStringLiteral("machineFaultHomePage"));
    QWidget* column = _frame.column();
    QVBoxLayout* layout = _frame.columnLayout();
    _historyButton = fullWidthButton(column, QString(), 48, "outlined");
    _historyButton->setObjectName(QStringLiteral("repairHistoryButton"));
    connect(_historyButton, &QPushButton::clicked, this,
            [this] { fireAndForget(_openAndReload(new MachineFaultMachineHistoryPage(_session))); });
    layout->addWidget(_historyButton);
    _timeButton = fullWidthButton(column, QString(), 48, "outlined");
    _timeButton->setObjectName(QStringLiteral("faultTimeButton"));
    connect(_timeButton, &QPushButton::clicked, this,
            [this] { fireAndForget(_openAndReload(new MachineFaultTimePage(_session))); });
    layout->addWidget(_timeButton);
    _currentHeading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_currentHeading);
    _activeCards = _addCardFeed();
    _historyHeading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_historyHeading);
    _addMachineFilter();
    _statusLabel = plainTextLabel(column, 14);
    layout->addWidget(_statusLabel);
    _statusField = new QComboBox(column);
    _statusField->setObjectName(QStringLiteral("statusFilter"));
    layout->addWidget(_statusField);
    _historyCards = _addCardFeed();
    // The footer comes into being here, and _render() refreshes its texts, so this has to stand
    // after the last row and before the first draw.
    _frame.finishColumn();

    // activated fires for a user's choice only. A signal that also fires on setCurrentIndex()
    // would let the rebuild in _render() start another load, which would render again.
    connect(_statusField, &QComboBox::activated, this, [this](int index) {
        _statusFilter = _statusField->itemData(index).toString();
        fireAndForget(_load());
    });

    // _load() draws nothing until the texts have arrived; drawing here first puts up the progress
    // view, since _loading starts out true.
    _render();
    fireAndForget(_load());
}

// Asks for both lists before storing either, so the screen cannot pair active faults from one load
// with history from another. The check between the requests also spares the second one when this
// load is already overtaken.
QCoro::Task<bool> MachineFaultHomePage::_fetch(LoadTicket load)
{
    std::vector<MachineFaultRecord> active = co_await _api.list(QString(), QStringLiteral("active"));
    if (!load.current()) {
        co_return false;
    }
    std::vector<MachineFaultRecord> history = co_await _api.list(_machine, _statusFilter);
    if (!load.current()) {
        co_return false;
    }
    _active = std::move(active);
    _history = std::move(history);
    co_return true;
}

QWidget* MachineFaultHomePage::_card(const MachineFaultRecord& record)
{
    return _recordCard(machineFaultMachineTitle(record), cardLines(record), record.id, _deletion(record.id));
}

void MachineFaultHomePage::_render()
{
    _frame.render(appText("machine_fault"), _loading, _message);
    _historyButton->setText(appText("machine_repair_history"));
    _timeButton->setText(appText("machine_fault_time"));
    _currentHeading->setText(appText("machine_fault_current"));
    _historyHeading->setText(appText("machine_fault_history"));
    _statusLabel->setText(appText("machine_fault_filter_status"));

    _showCards(
        _activeCards, qsizetype(_active.size()), [this](qsizetype index) { return _card(_active[size_t(index)]); },
        "noActiveText", "machine_fault_no_active");
    // An empty history gets no cards and no text, unlike the active list above. The builders look
    // records up by index when a card is made, so a change to either vector must be followed by a
    // new _render().
    _historyCards->setCards(qsizetype(_history.size()),
                            [this](qsizetype index) { return _card(_history[size_t(index)]); });

    // The choices come from both loaded lists, because a machine with an active fault may be
    // absent from the filtered history.
    std::vector<MachineFaultRecord> known = _history;
    known.insert(known.end(), _active.begin(), _active.end());
    QStringList machines = machineFaultMachineCodes(known);
    // A code no option carries any more (its last record went) keeps showing as itself.
    if (!_machine.isEmpty() && !machines.contains(_machine)) {
        machines.append(_machine);
    }
    _renderMachineFilter(machines, machineFaultMachineNames(known));
    _statusField->clear();
    _statusField->addItem(appText("machine_fault_status_all"), QString());
    _statusField->addItem(appText("machine_fault_card_active"), QStringLiteral("active"));
    _statusField->addItem(appText("machine_fault_cleared"), QStringLiteral("cleared"));
    // Finds the row by its stored code, so the choice survives the rebuild; an empty filter
    // matches the first row.
    _statusField->setCurrentIndex(_statusField->findData(_statusFilter));
}
