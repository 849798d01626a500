/*
 * Manages the machine catalogue: reads it, draws it as a feed of headings and cards, and sends
 * changes back. The add and edit dialogs get the client and report whether they saved, while
 * enable, disable and delete go through _sendCardWrite. Successful changes, and card writes whose
 * outcome is unknown, lead back to _load, which replaces _machines and lets _render derive
 * _machineGroups and _rows from it. _busyCodes marks the machines with a running card write, and
 * _reading with _readAgain folds overlapping reads into one running loop.
 */
#include "ui/admin/admin_machines_page.h"

#include "core/admin/admin_machine_list.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/failure_text.h"
#include "ui/admin/machine_dialogs.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

QPushButton* cardButton(QWidget* parent, const char* textKey, const char* objectName)
{
    auto* button = new QPushButton(appText(textKey), parent);
    button->setObjectName(QLatin1String(objectName));
    button->setProperty("outlined", true);
    return button;
}

} // namespace

const QStringList& AdminMachinesPage::textKeys()
{
    return adminMachineTextKeys();
}

AdminMachinesPage::AdminMachinesPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _api(session.cookie, session.language)
    , _frame(this, {})
{
    setObjectName(QStringLiteral("adminMachinesPage"));
    // Created without a caption: unlike the cards it is not rebuilt, so _render sets its text
    // again on each draw.
    _add = new QPushButton(_frame.column());
    _add->setObjectName(QStringLiteral("addMachineButton"));
    _add->setProperty("filled", true);
    connect(_add, &QPushButton::clicked, this, [this] { fireAndForget(_openAddForm()); });
    _frame.rows()->addWidget(_add, 0, Qt::AlignLeft);
    _frame.rows()->addSpacing(16);
    _errorLine = _frame.addMessageLine(QStringLiteral("errorLine"));
    _groups = _frame.addFeed(8);

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> AdminMachinesPage::_load()
{
    // One read at a time; one asked for meanwhile (after a write) runs when it ends, so that the
    // list shown is never older than the last write.
    if (_reading) {
        _readAgain = true;
        co_return;
    }
    QPointer<AdminMachinesPage> self(this);
    // Set before the texts are awaited, so a second call during that wait also takes the branch
    // above. The scope covers the whole loop.
    BusyScope reading(this, _reading);
    co_await AppText::load(_language, textKeys());
    if (!self) {
        co_return;
    }
    do {
        // Cleared before the request goes out, so a call arriving during the read is noticed by
        // the loop condition. Three calls during one read set the same flag and cause one further
        // read, not three.
        _readAgain = false;
        _loading = true;
        _error.clear();
        _render();
        try {
            std::vector<Json> machines = co_await readAdminMachines(_api);
            if (!self) {
                co_return;
            }
            _machines = std::move(machines);
        } catch (const std::exception& failure) {
            if (!self) {
                co_return;
            }
            // The previous _machines stay, so the error line appears above the last list that was
            // read.
            _error = failureText<AdminApiException>(failure, "nas_connection_failed");
        }
        _loading = false;
        _render();
    } while (_readAgain);
}

QCoro::Task<void> AdminMachinesPage::_openAddForm()
{
    QPointer<AdminMachinesPage> self(this);
    // A save whose answer was lost reads the list again behind the dialog, which stays open.
    std::function<void()> reread = [this] { fireAndForget(_load()); };
    const bool saved = co_await showAddMachineDialog(this, _api, std::move(reread));
    if (!self || !saved) {
        co_return;
    }
    SnackBar::show(this, [] { return appText("admin_machine_created"); });
    co_await _load();
}

// The machine is the copy held by the card's button, so the dialog is given the values drawn there
// even if _machines has been replaced since.
QCoro::Task<void> AdminMachinesPage::_openEditForm(Json machine)
{
    QPointer<AdminMachinesPage> self(this);
    std::function<void()> reread = [this] { fireAndForget(_load()); };
    const bool saved = co_await showEditMachineDialog(this, _api, std::move(machine), std::move(reread));
    if (!self || !saved) {
        co_return;
    }
    SnackBar::show(this, [] { return appText("admin_machine_updated"); });
    co_await _load();
}

QCoro::Task<void> AdminMachinesPage::_toggle(Json machine)
{
    const QString code = adminMachineCode(machine);
    if (_busyCodes.contains(code)) {
        co_return;
    }
    QPointer<AdminMachinesPage> self(this);
    // The wanted state is the opposite of the one on the clicked card: a machine shown as active
    // sends is_active false. The request names a target state rather than asking for a flip.
    Json body{{"machine_code", toStd(code)}, {"is_active", !adminMachineIsActive(machine)}};
    const std::optional<FailedWrite> failure =
        co_await _sendCardWrite(code, QStringLiteral("set_machine_active"), std::move(body));
    // Reads again after success and also when the outcome is unknown, since the server may have
    // applied the change. After a known refusal the list is left alone.
    if (self && (!failure || failure->outcomeUnknown)) {
        co_await _load();
    }
}

QCoro::Task<void> AdminMachinesPage::_confirmDelete(Json machine)
{
    const QString code = adminMachineCode(machine);
    if (_busyCodes.contains(code)) {
        co_return;
    }
    QPointer<AdminMachinesPage> self(this);
    const bool confirmed = co_await showConfirmDialog(
        this, appText("admin_delete_machine_confirm"), deleteMachineQuestion(adminMachineDisplayName(machine), code),
        appText("back_previous"), appText("admin_delete_machine"), ConfirmStyle::destructive);
    // The busy check is repeated because another write for this code can start while the question
    // is open.
    if (!self || !confirmed || _busyCodes.contains(code)) {
        co_return;
    }
    Json body{{"machine_code", toStd(code)}};
    const std::optional<FailedWrite> failure =
        co_await _sendCardWrite(code, QStringLiteral("delete_machine"), std::move(body));
    // Announced only after a write without failure; otherwise _sendCardWrite has already shown the
    // reason.
    if (self && !failure) {
        SnackBar::show(this, [] { return appText("admin_machine_deleted"); });
    }
    if (self && (!failure || failure->outcomeUnknown)) {
        co_await _load();
    }
}

// Callers check _busyCodes before calling, since this method does not. It redraws twice, with the
// code marked and then unmarked, which is what disables and re-enables the card's toggle and
// delete buttons. The strings and body are taken by value because they must survive the co_await.
QCoro::Task<std::optional<FailedWrite>> AdminMachinesPage::_sendCardWrite(QString code, QString action, Json body)
{
    QPointer<AdminMachinesPage> self(this);
    _busyCodes.insert(code);
    _render();
    std::optional<FailedWrite> failure;
    try {
        co_await _api.post(action, std::move(body));
    } catch (const std::exception& error) {
        failure = failedWrite<AdminApiException>(error, "nas_connection_failed");
    }
    if (!self) {
        co_return failure;
    }
    if (failure) {
        SnackBar::show(this, failure->words);
    }
    _busyCodes.remove(code);
    _render();
    co_return failure;
}

QWidget* AdminMachinesPage::_card(const Json& machine)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline);
    card->setObjectName(QStringLiteral("machineCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    PlainTextLabel* name = plainTextLabel(card, 15, QFont::DemiBold);
    name->setText(appText("admin_machine_name") + QStringLiteral("：") + adminMachineDisplayName(machine));
    layout->addWidget(name);
    PlainTextLabel* code = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    code->setText(appText("admin_machine_code") + QStringLiteral("：") + adminMachineCode(machine));
    layout->addWidget(code);

    auto* buttons = new QWidget(card);
    auto* row = new WrapRowLayout(8, 8, buttons);
    const bool busy = _busyCodes.contains(adminMachineCode(machine));
    QPushButton* edit = cardButton(buttons, "admin_edit_machine", "editMachineButton");
    connect(edit, &QPushButton::clicked, this, [this, machine] { fireAndForget(_openEditForm(machine)); });
    row->addWidget(edit);
    const bool active = adminMachineIsActive(machine);
    QPushButton* toggle = cardButton(buttons, active ? "admin_disable" : "admin_enable",
                                     active ? "disableMachineButton" : "enableMachineButton");
    toggle->setEnabled(!busy);
    connect(toggle, &QPushButton::clicked, this, [this, machine] { fireAndForget(_toggle(machine)); });
    row->addWidget(toggle);
    // Deletion is offered for machines that are disabled and not built in. An active custom
    // machine therefore shows edit and disable; once disabled and redrawn it shows edit, enable
    // and delete.
    if (!active && !adminMachineIsBuiltin(machine)) {
        QPushButton* remove = cardButton(buttons, "admin_delete_machine", "deleteMachineButton");
        remove->setProperty("destructive", true);
        remove->setEnabled(!busy);
        connect(remove, &QPushButton::clicked, this, [this, machine] { fireAndForget(_confirmDelete(machine)); });
        row->addWidget(remove);
    }
    layout->addWidget(buttons);
    return card;
}

void AdminMachinesPage::_render()
{
    _frame.render(appText("admin_machines"), _loading);
    _add->setText(appText("admin_add_machine"));
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    // Groups and rows are rebuilt together, because a row stores indexes into _machineGroups. Two
    // kinds with two and one machines give five rows: {0, none}, {0, 0}, {0, 1}, {1, none}, {1,
    // 0}.
    _machineGroups = groupMachinesByKind(_machines);
    _rows.clear();
    for (size_t group = 0; group < _machineGroups.size(); ++group) {
        _rows.push_back({group, std::nullopt});
        for (size_t machine = 0; machine < _machineGroups[group].machines.size(); ++machine) {
            _rows.push_back({group, machine});
        }
    }
    // The builder reads members instead of locals, so it does not depend on this call still
    // running. For index 3 in the example above it finds no machine and returns the second
    // heading.
    _groups->setCards(qsizetype(_rows.size()), [this](qsizetype index) -> QWidget* {
        const auto [group, machine] = _rows[size_t(index)];
        if (machine) {
            return _card(_machineGroups[group].machines[*machine]);
        }
        PlainTextLabel* heading = plainTextLabel(nullptr, 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("machineKindHeading"));
        heading->setText(appText(machineKindLabelKey(_machineGroups[group].kind)));
        // A gap above every kind but the first.
        heading->setContentsMargins(0, group == 0 ? 0 : 12, 0, 0);
        return heading;
    });
}
