/*
 * Shows the machine choice as a button and opens a list of the offered machines when it is tapped.
 * _openList() waits for the dialog and reports the tapped row's code through _onChosen.
 * _selectedCode is left as it was, so the field changes only when the owner builds a new picker.
 * The field and the list both work from the machines and the code given at construction.
 */
#include "ui/setup/setup_machine_dropdown.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/setup_machines.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row a finger can hit.
constexpr int kSetupMachineRowHeight = 44;

} // namespace

SetupMachineDropdown::SetupMachineDropdown(std::vector<SetupMachineOption> machines,
                                           std::optional<QString> selectedCode, Chosen onChosen, QWidget* parent)
    : QWidget(parent)
    , _machines(std::move(machines))
    , _selectedCode(std::move(selectedCode))
    , _onChosen(std::move(onChosen))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new PlainTextLabel(this);
    caption->setText(appText("setup_machine_no"));
    layout->addWidget(caption);

    _field = new QPushButton(this);
    _field->setObjectName(QStringLiteral("machineField"));
    _field->setText(shownText(fieldText()) + QStringLiteral("  ▾"));
    // The same test as in fieldText(), so colour and text agree: a selected code that is not among
    // the machines gives the prompt in the muted colour.
    const bool chosen = _selectedCode && setupMachineOffered(_machines, *_selectedCode);
    _field->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px; border: 1px solid %1;"
                                         " border-radius: 4px; color: %2; background: %3; }")
                              .arg(ThemeColor::buttonOutline.name(),
                                   (chosen ? ThemeColor::text : ThemeColor::mutedText).name(),
                                   ThemeColor::cardFill.name()));
    _field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(_field);
    connect(_field, &QPushButton::clicked, this, [this] { fireAndForget(_openList()); });
}

QString SetupMachineDropdown::fieldText() const
{
    if (_selectedCode && setupMachineOffered(_machines, *_selectedCode)) {
        return setupMachineLabel(_machines, *_selectedCode);
    }
    return appText("setup_select_machine");
}

QCoro::Task<void> SetupMachineDropdown::_openList()
{
    // An empty list would leave nothing to tap, so no dialog opens.
    if (_machines.empty()) {
        co_return;
    }
    QPointer<SetupMachineDropdown> self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("machineList"));
    dialog->setWindowTitle(appText("setup_select_machine"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(12);
    layout->addWidget(dialogHeading(dialog, appText("setup_select_machine")));
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("machineRows"));
    QFont rowFont = list->font();
    rowFont.setPixelSize(16);
    list->setFont(rowFont);
    for (const SetupMachineOption& machine : _machines) {
        const bool selected = _selectedCode && machine.code == *_selectedCode;
        auto* row = new QListWidgetItem(shownText(machineDisplayName(machine.code, machine.name))
                                            + (selected ? QStringLiteral("  ✓") : QString()),
                                        list);
        // The row shows a display name, perhaps with a tick, so the raw code is stored beside it
        // for the click handler.
        row->setData(Qt::UserRole, machine.code);
        row->setSizeHint(QSize(0, kSetupMachineRowHeight));
    }
    // As wide as its longest name and as tall as its rows, within what the window leaves; a
    // longer list scrolls.
    const int frame = 2 * list->frameWidth();
    list->setMinimumWidth(std::max(kDialogTextMinWidth, list->sizeHintForColumn(0) + frame + 32));
    const int rows = int(_machines.size()) * kSetupMachineRowHeight + frame;
    const int room = window()->height() - 220;
    // With 20 machines the rows take 880 pixels plus the frame; in a window 800 high the room is
    // 580 and the list gets 580. In a window 300 high the room is just 80, so the second term
    // keeps three rows, 132 plus the frame, in view. Two machines get their full 88 plus the frame
    // in both windows.
    list->setFixedHeight(std::max(std::min(rows, room), std::min(rows, 3 * kSetupMachineRowHeight + frame)));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    QString chosen;
    // Capturing chosen by reference works because it lives in this coroutine's frame, which is
    // kept while the dialog is awaited. The code is written before accept(), so it is there when
    // the wait ends.
    connect(list, &QListWidget::itemClicked, dialog, [dialog, &chosen](QListWidgetItem* row) {
        chosen = row->data(Qt::UserRole).toString();
        dialog->accept();
    });
    const int result = co_await awaitDialog(dialog);
    // Cancelling, or losing the picker during the wait, reports nothing.
    if (!self || result != QDialog::Accepted) {
        co_return;
    }
    // An empty std::function throws when called, hence the test. The call comes last because the
    // owner may replace this picker in answer to it.
    if (_onChosen) {
        _onChosen(chosen);
    }
}
