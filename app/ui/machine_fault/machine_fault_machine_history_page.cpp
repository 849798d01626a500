#include "ui/machine_fault/machine_fault_machine_history_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/machines/machine_catalog.h"
#include "ui/machine_fault/machine_fault_card.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString machineLabel(const MachineFaultRecord& record)
{
    const QString name = machineFaultMachineTitle(record);
    return name == record.machineCode ? name : name + QStringLiteral(" (") + record.machineCode + QLatin1Char(')');
}

QString partsText(const MachineFaultRecord& record)
{
    const QString parts = record.replacedParts.trimmed();
    return parts.isEmpty() ? appText("no_replaced_parts") : parts;
}

} // namespace

MachineFaultMachineHistoryPage::MachineFaultMachineHistoryPage(const Session& session, QWidget* parent)
    : MachineFaultListPage(session, parent)
{
    setObjectName(QStringLiteral("machineFaultMachineHistoryPage"));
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
    _search = new QLineEdit(column);
    _search->setObjectName(QStringLiteral("machineSearch"));
    layout->addWidget(_search);
    _machineLabel = plainTextLabel(column, 14);
    layout->addWidget(_machineLabel);
    _machineField = new QComboBox(column);
    _machineField->setObjectName(QStringLiteral("machineFilter"));
    layout->addWidget(_machineField);
    _cards = new QVBoxLayout;
    _cards->setSpacing(8);
    layout->addLayout(_cards);
    layout->addWidget(new ModuleNavigationFooter({}, column));
    layout->addStretch(1);
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    connect(_search, &QLineEdit::textChanged, this, [this] { _renderMachineField(); });
    connect(_machineField, &QComboBox::activated, this, [this](int index) {
        _machine = _machineField->itemData(index).toString();
        fireAndForget(_load());
    });

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> MachineFaultMachineHistoryPage::_load()
{
    QPointer<MachineFaultMachineHistoryPage> self(this);
    co_await AppText::load(_session.language, machineFaultScreenTextKeys());
    if (!self) {
        co_return;
    }
    const int generation = ++_generation;
    _loading = true;
    _message.clear();
    _render();
    try {
        std::vector<MachineFaultRecord> records = co_await _api.list(_machine);
        if (!self || generation != _generation) {
            co_return;
        }
        sortByRepairDate(records);
        _records = std::move(records);
    } catch (const std::exception& error) {
        if (!self || generation != _generation) {
            co_return;
        }
        _message = machineFaultErrorText(error);
    }
    _loading = false;
    _render();
}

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

void MachineFaultMachineHistoryPage::_renderMachineField()
{
    _machineField->clear();
    _machineField->addItem(appText("machine_fault_all_machines"), QString());
    for (const QString& code : _machineOptions()) {
        _machineField->addItem(machineFaultMachineOption(code), code);
    }
    _machineField->setCurrentIndex(std::max(0, _machineField->findData(_machine)));
}

void MachineFaultMachineHistoryPage::_render()
{
    _title->setText(appText("machine_repair_history"));
    _body->setCurrentIndex(_loading ? 0 : 1);
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    _search->setPlaceholderText(appText("search_machine"));
    _machineLabel->setText(appText("machine_fault_filter_machine"));
    _renderMachineField();
    clearRebuiltLayout(_cards);
    for (const MachineFaultRecord& record : _records) {
        auto* card = new MachineFaultCard(appText("repair_date") + QStringLiteral("：") + record.repairDateDisplay(),
                                          {appText("setup_machine_no") + QStringLiteral("：") + machineLabel(record),
                                           appText("replaced_parts") + QStringLiteral("：") + partsText(record)},
                                          _deletion(record.id));
        connect(card, &MachineFaultCard::tapped, this, [this, id = record.id] { fireAndForget(_openDetail(id)); });
        connect(card, &MachineFaultCard::deletePressed, this,
                [this, id = record.id] { fireAndForget(_deleteRecord(id)); });
        _cards->addWidget(card);
    }
    if (_records.empty()) {
        PlainTextLabel* none = plainTextLabel(nullptr, 14);
        none->setObjectName(QStringLiteral("emptyText"));
        none->setText(appText("machine_repair_history_empty"));
        _cards->addWidget(none);
    }
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
