#include "ui/machine_fault/machine_fault_home_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "ui/machine_fault/machine_fault_card.h"
#include "ui/machine_fault/machine_fault_machine_history_page.h"
#include "ui/machine_fault/machine_fault_time_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QStringList cardLines(const MachineFaultRecord& record)
{
    QStringList lines{record.machineCode, machineFaultStateText(record)};
    if (const QString started = MachineFaultRecord::formatWhen(record.faultStartedAt); !started.isEmpty()) {
        lines << appText("fault_started_at") + QStringLiteral("：") + started;
    }
    if (!record.relatedWorkType.isEmpty()) {
        lines << machineFaultCardWorkType(record.relatedWorkType);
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
    : MachineFaultListPage(session, parent)
{
    setObjectName(QStringLiteral("machineFaultHomePage"));
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _messageLine = plainTextLabel(column, 15, QFont::Bold);
    _messageLine->setObjectName(QStringLiteral("messageLine"));
    _messageLine->setMaximumLines(4);
    layout->addWidget(_messageLine);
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
    _activeCards = new QVBoxLayout;
    _activeCards->setSpacing(8);
    layout->addLayout(_activeCards);
    _historyHeading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_historyHeading);
    _machineLabel = plainTextLabel(column, 14);
    layout->addWidget(_machineLabel);
    _machineField = new QComboBox(column);
    _machineField->setObjectName(QStringLiteral("machineFilter"));
    layout->addWidget(_machineField);
    _statusLabel = plainTextLabel(column, 14);
    layout->addWidget(_statusLabel);
    _statusField = new QComboBox(column);
    _statusField->setObjectName(QStringLiteral("statusFilter"));
    layout->addWidget(_statusField);
    _historyCards = new QVBoxLayout;
    _historyCards->setSpacing(8);
    layout->addLayout(_historyCards);
    layout->addWidget(new ModuleNavigationFooter({}, column));
    layout->addStretch(1);
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    connect(_machineField, &QComboBox::activated, this, [this](int index) {
        _machineFilter = _machineField->itemData(index).toString();
        fireAndForget(_load());
    });
    connect(_statusField, &QComboBox::activated, this, [this](int index) {
        _statusFilter = _statusField->itemData(index).toString();
        fireAndForget(_load());
    });

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> MachineFaultHomePage::_load()
{
    QPointer<MachineFaultHomePage> self(this);
    co_await AppText::load(_session.language, machineFaultScreenTextKeys());
    if (!self) {
        co_return;
    }
    const int generation = ++_generation;
    _loading = true;
    _message.clear();
    _render();
    try {
        std::vector<MachineFaultRecord> active = co_await _api.list(QString(), QStringLiteral("active"));
        if (!self || generation != _generation) {
            co_return;
        }
        std::vector<MachineFaultRecord> history = co_await _api.list(_machineFilter, _statusFilter);
        if (!self || generation != _generation) {
            co_return;
        }
        _active = std::move(active);
        _history = std::move(history);
    } catch (const std::exception& error) {
        if (!self || generation != _generation) {
            co_return;
        }
        _message = machineFaultErrorText(error);
    }
    _loading = false;
    _render();
}

QWidget* MachineFaultHomePage::_card(const MachineFaultRecord& record)
{
    auto* card = new MachineFaultCard(machineFaultMachineTitle(record), cardLines(record), _deletion(record.id));
    connect(card, &MachineFaultCard::tapped, this, [this, id = record.id] { fireAndForget(_openDetail(id)); });
    connect(card, &MachineFaultCard::deletePressed, this, [this, id = record.id] { fireAndForget(_deleteRecord(id)); });
    return card;
}

void MachineFaultHomePage::_render()
{
    _title->setText(appText("machine_fault"));
    _body->setCurrentIndex(_loading ? 0 : 1);
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    _historyButton->setText(appText("machine_repair_history"));
    _timeButton->setText(appText("machine_fault_time"));
    _currentHeading->setText(appText("machine_fault_current"));
    _historyHeading->setText(appText("machine_fault_history"));
    _machineLabel->setText(appText("machine_fault_filter_machine"));
    _statusLabel->setText(appText("machine_fault_filter_status"));

    clearRebuiltLayout(_activeCards);
    for (const MachineFaultRecord& record : _active) {
        _activeCards->addWidget(_card(record));
    }
    if (_active.empty()) {
        PlainTextLabel* none = plainTextLabel(nullptr, 14);
        none->setObjectName(QStringLiteral("noActiveText"));
        none->setText(appText("machine_fault_no_active"));
        _activeCards->addWidget(none);
    }
    clearRebuiltLayout(_historyCards);
    for (const MachineFaultRecord& record : _history) {
        _historyCards->addWidget(_card(record));
    }

    std::vector<MachineFaultRecord> known = _history;
    known.insert(known.end(), _active.begin(), _active.end());
    _machineField->clear();
    _machineField->addItem(appText("machine_fault_all_machines"), QString());
    for (const QString& code : machineFaultMachineCodes(known)) {
        _machineField->addItem(machineFaultMachineOption(code), code);
    }
    // A code no option carries any more (its last record went) keeps showing as itself.
    if (!_machineFilter.isEmpty() && _machineField->findData(_machineFilter) < 0) {
        _machineField->addItem(machineFaultMachineOption(_machineFilter), _machineFilter);
    }
    _machineField->setCurrentIndex(_machineField->findData(_machineFilter));
    _statusField->clear();
    _statusField->addItem(appText("machine_fault_status_all"), QString());
    _statusField->addItem(appText("machine_fault_card_active"), QStringLiteral("active"));
    _statusField->addItem(appText("machine_fault_cleared"), QStringLiteral("cleared"));
    _statusField->setCurrentIndex(_statusField->findData(_statusFilter));
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
