/*
 * Shows machine cards grouped by kind, with buttons to view a machine's QR code or print its
 * label. _load fills _machines from the server, or from the built-in catalog with an error line,
 * and _render rebuilds the cards from it. A card's buttons carry their own copy of the machine
 * into _showQr or _printQr, so they do not depend on _machines staying unchanged. _printing is
 * shared: _printQr holds it while a label prints, and _render disables the buttons from it, so a
 * change to it needs a redraw to show.
 */
#include "ui/admin/admin_machine_qr_page.h"

#include "core/admin/admin_machine_list.h"
#include "core/admin/machine_qr_label_printer.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/scan_payload/machine_qr_parser.h"
#include "ui/admin/admin_home_page.h"
#include "ui/admin/failure_text.h"
#include "ui/admin/machine_qr_dialog.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AdminMachineQrPage::AdminMachineQrPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _api(session.cookie, session.language)
    , _frame(this, {.refresh = [this] { fireAndForget(_load()); }, .footer = {.moduleHomeRoute = kAdminHomeRoute}})
{
    setObjectName(QStringLiteral("adminMachineQrPage"));
    _errorLine = _frame.addMessageLine(QStringLiteral("errorLine"));
    _frame.rows()->addSpacing(8);
    _groups = _frame.addList(8);

    // Both widgets that _render writes to, _errorLine and _groups, have to be created before this
    // call.
    _render();
    fireAndForget(_load());
}

QCoro::Task<void> AdminMachineQrPage::_load()
{
    QPointer<AdminMachineQrPage> self(this);
    co_await AppText::load(_language, adminMachineTextKeys());
    if (!self) {
        co_return;
    }
    _loading = true;
    _error.clear();
    _render();
    try {
        std::vector<Json> machines = co_await readAdminMachines(_api);
        if (!self) {
            co_return;
        }
        std::erase_if(machines, [](const Json& machine) { return !passesMachineQrTest(machine); });
        _machines = std::move(machines);
    } catch (const std::exception& failure) {
        if (!self) {
            co_return;
        }
        _error = failureText<AdminApiException>(failure, "nas_connection_failed");
        // The error stays visible above the fallback machines. This list skips the filter used for
        // the server's reply, so the tests in _showQr and _printQr are the ones that cover it.
        _machines = machineCatalogFallback();
    }
    _loading = false;
    _render();
}

QCoro::Task<void> AdminMachineQrPage::_showQr(Json machine)
{
    if (!passesMachineQrTest(machine)) {
        SnackBar::show(this, [] { return appText("invalid_machine_qr"); });
        co_return;
    }
    // The dialog's code and the payload both come from the trimmed text, so " A01 " is handled as
    // "A01"; the card itself shows the code untrimmed.
    const QString code = adminMachineCode(machine).trimmed();
    co_await showMachineQrDialog(this, code, adminMachineDisplayName(machine), MachineQrParser::payloadFor(code));
}

QCoro::Task<void> AdminMachineQrPage::_printQr(Json machine)
{
    // A second print is dropped silently while one runs. A machine that fails the test below
    // returns before _printing is set, so nothing has to be undone.
    if (_printing) {
        co_return;
    }
    if (!passesMachineQrTest(machine)) {
        SnackBar::show(this, [] { return appText("invalid_machine_qr"); });
        co_return;
    }
    const QString code = adminMachineCode(machine).trimmed();
    QPointer<AdminMachineQrPage> self(this);
    BusyScope printing(this, _printing);
    // Redraws with _printing set, which disables the view and print buttons on the cards.
    _render();
    try {
        co_await printMachineQrLabel(code, adminMachineDisplayName(machine), MachineQrParser::payloadFor(code));
    } catch (const std::exception&) {
        // A failed print goes through the same release and redraw below as a successful one; the
        // exception's own text is not shown.
        if (self) {
            SnackBar::show(this, [] { return appText("qr_print_failed"); });
        }
    }
    if (!self) {
        co_return;
    }
    // The flag is released before drawing, otherwise the new buttons would be created disabled and
    // stay so until the next redraw.
    printing.release();
    _render();
}

void AdminMachineQrPage::_render()
{
    _frame.render(appText("admin_machine_qr"), _loading);
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    clearRebuiltLayout(_groups);
    for (const AdminMachineGroup& group : groupMachinesByKind(_machines)) {
        PlainTextLabel* heading = plainTextLabel(nullptr, 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("machineKindHeading"));
        heading->setText(appText(machineQrKindLabelKey(group.kind)));
        _groups->addWidget(heading);
        for (const Json& machine : group.machines) {
            auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline);
            card->setObjectName(QStringLiteral("machineQrCard"));
            auto* layout = new QVBoxLayout(card);
            layout->setContentsMargins(16, 12, 16, 12);
            layout->setSpacing(6);
            PlainTextLabel* name = plainTextLabel(card, 16, QFont::Bold);
            name->setText(adminMachineDisplayName(machine));
            layout->addWidget(name);
            PlainTextLabel* code = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
            code->setText(appText("admin_machine_code") + QStringLiteral("：") + adminMachineCode(machine));
            layout->addWidget(code);
            auto* buttons = new QWidget(card);
            auto* row = new WrapRowLayout(8, 8, buttons);
            auto* view = new QPushButton(appText("view_login_qr"), buttons);
            view->setObjectName(QStringLiteral("viewMachineQrButton"));
            view->setProperty("outlined", true);
            view->setEnabled(!_printing);
            // The machine is copied into the lambda, because the loop's reference does not outlive
            // this call.
            connect(view, &QPushButton::clicked, this, [this, machine] { fireAndForget(_showQr(machine)); });
            row->addWidget(view);
            auto* print = new QPushButton(appText("print_login_qr"), buttons);
            print->setObjectName(QStringLiteral("printMachineQrButton"));
            print->setProperty("filled", true);
            print->setEnabled(!_printing);
            connect(print, &QPushButton::clicked, this, [this, machine] { fireAndForget(_printQr(machine)); });
            row->addWidget(print);
            layout->addWidget(buttons);
            _groups->addWidget(card);
        }
        _groups->addSpacing(12);
    }
}
