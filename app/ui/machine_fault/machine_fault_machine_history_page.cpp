/*
 * Lists repairs as cards and lets a search field shorten the list of machines to choose from.
 * Typing only rebuilds the filter's options from the records already held; choosing a machine
 * makes the base class load again through _fetch(). _render() then redraws the filter and the
 * cards from _records.
 */
#include "ui/machine_fault/machine_fault_machine_history_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/machines/machine_catalog.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Gives the name with the code in brackets, such as "Lathe (M1)", or the code once when the title
// is the code itself.
QString machineLabel(const MachineFaultRecord& record)
{
    const QString name = machineFaultMachineTitle(record);
    return name == record.machineCode ? name : name + QStringLiteral(" (") + record.machineCode + QLatin1Char(')');
}

// Parts made up only of spaces count as none and show the replacement text.
QString partsText(const MachineFaultRecord& record)
{
    const QString parts = record.replacedParts.trimmed();
    return parts.isEmpty() ? appText("no_replaced_parts") : parts;
}

} // namespace

MachineFaultMachineHistoryPage::MachineFaultMachineHistoryPage(const Session& session, QWidget* parent)
    : MachineFaultListPage(session, {}, parent)
{
    setObjectName(QStringLiteral("machineFaultMachineHistoryPage"));
    _search = new QLineEdit(_frame.column());
    _search->setObjectName(QStringLiteral("machineSearch"));
    _frame.columnLayout()->addWidget(_search);
    _addMachineFilter();
    _cards = _addCardFeed();
    _frame.finishColumn();

    connect(_search, &QLineEdit::textChanged, this,
            [this] { _renderMachineFilter(_machineOptions(), machineFaultMachineNames(_records)); });

    _render();
    fireAndForget(_load());
}

// Sorts the local list before storing it, so _records changes only for a current load and is in
// display order from then on.
QCoro::Task<bool> MachineFaultMachineHistoryPage::_fetch(LoadTicket load)
{
    std::vector<MachineFaultRecord> records = co_await _api.list(_machine);
    if (!load.current()) {
        co_return false;
    }
    sortByRepairDate(records);
    _records = std::move(records);
    co_return true;
}

// Matches without regard to case or outer spaces, against the code or the display name: " m1 "
// becomes "m1" and keeps M12. An empty search keeps every code.
QStringList MachineFaultMachineHistoryPage::_machineOptions() const
{
    const QString search = _search->text().trimmed().toLower();
    QStringList options;
    for (const QString& code : machineFaultMachineCodes(_records)) {
        if (search.isEmpty() || code.toLower().contains(search)
            || machineDisplayName(code).toLower().contains(search)) {
            options.append(code);
        }
    }
    return options;
}

void MachineFaultMachineHistoryPage::_render()
{
    _frame.render(appText("machine_repair_history"), _loading, _message);
    _search->setPlaceholderText(appText("search_machine"));
    _renderMachineFilter(_machineOptions(), machineFaultMachineNames(_records));
    _showCards(
        _cards, qsizetype(_records.size()),
        [this](qsizetype index) -> QWidget* {
            // Looked up when the card is built, so _records and the feed must change together, as
            // _load() does by rendering right after _fetch().
            const MachineFaultRecord& record = _records[size_t(index)];
            return _recordCard(appText("repair_date") + QStringLiteral("：") + record.repairDateDisplay(),
                               {appText("setup_machine_no") + QStringLiteral("：") + machineLabel(record),
                                appText("replaced_parts") + QStringLiteral("：") + partsText(record)},
                               record.id, _deletion(record.id));
        },
        "emptyText", "machine_repair_history_empty");
}
