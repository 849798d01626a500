#include "ui/admin/admin_machine_qr_page.h"

#include "core/admin/admin_machine_list.h"
#include "core/admin/machine_qr_label_printer.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/scan_payload/machine_qr_parser.h"
#include "ui/admin/machine_qr_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_home_routes.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

AdminMachineQrPage::AdminMachineQrPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("adminMachineQrPage"));
    // The desktop's pull-to-refresh.
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true, {}});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _errorLine = plainTextLabel(column, 15, QFont::Normal, ThemeColor::errorText);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    layout->addWidget(_errorLine);
    layout->addSpacing(8);
    _groups = new QVBoxLayout;
    _groups->setSpacing(8);
    layout->addLayout(_groups);
    _footer = new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.moduleHomeRoute = kAdminHomeRoute}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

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
    } catch (const AdminApiException& failure) {
        if (!self) {
            co_return;
        }
        _error = appText(failure.messageKey);
        _machines = machineCatalogFallback();
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        _error = appText("nas_connection_failed");
        _machines = machineCatalogFallback();
    }
    _loading = false;
    _render();
}

QCoro::Task<void> AdminMachineQrPage::_showQr(Json machine)
{
    if (!passesMachineQrTest(machine)) {
        SnackBar::show(this, appText("invalid_machine_qr"));
        co_return;
    }
    const QString code = adminMachineCode(machine).trimmed();
    co_await showMachineQrDialog(this, code, adminMachineDisplayName(machine), MachineQrParser::payloadFor(code));
}

QCoro::Task<void> AdminMachineQrPage::_printQr(Json machine)
{
    if (_printing) {
        co_return;
    }
    if (!passesMachineQrTest(machine)) {
        SnackBar::show(this, appText("invalid_machine_qr"));
        co_return;
    }
    const QString code = adminMachineCode(machine).trimmed();
    QPointer<AdminMachineQrPage> self(this);
    BusyScope printing(this, _printing);
    _render();
    try {
        co_await printMachineQrLabel(code, adminMachineDisplayName(machine), MachineQrParser::payloadFor(code));
    } catch (const std::exception&) {
        if (self) {
            SnackBar::show(this, appText("qr_print_failed"));
        }
    }
    if (!self) {
        co_return;
    }
    printing.release();
    _render();
}

void AdminMachineQrPage::_render()
{
    _title->setText(appText("admin_machine_qr"));
    _body->setCurrentIndex(_loading ? 0 : 1);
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
    _footer->refreshTexts();
}
