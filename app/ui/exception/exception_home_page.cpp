/*
 * Shows three NG figures from one summary request and three buttons that open the record list,
 * each with its own type. The constructor builds the widgets once and starts _load(), which stores
 * either the reply in _summary or the failure text in _error; _render() then copies that state
 * into the widgets. _loaded is never reset, so the loading view appears only before the first
 * answer and a refresh leaves the old figures in place meanwhile.
 */
#include "ui/exception/exception_home_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/exception_language_keys.h"
#include "core/exception/ng_call_outcome.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "ui/exception/exception_list_page.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Built once and shared; _load() fetches these texts before it asks for the figures.
const QStringList& ExceptionHomePage::textKeys()
{
    static const QStringList keys = kExceptionLanguageKeys + machineNameTextKeys();
    return keys;
}

ExceptionHomePage::ExceptionHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(session.cookie, session.language)
    , _language(session.language)
{
    setObjectName(QStringLiteral("exceptionHomePage"));
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Has to be page 1 of the stack, since _render() selects it by that index once _loaded is set.
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    revealWhenShown(_errorLine);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    _errorLine->setMaximumLines(3);
    layout->addWidget(_errorLine);

    auto* card = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, column);
    card->setObjectName(QStringLiteral("summaryCard"));
    auto* figures = new QVBoxLayout(card);
    figures->setContentsMargins(16, 16, 16, 16);
    figures->setSpacing(8);
    // Pointers to the members, so that one loop can create the three labels and store each in its
    // own field.
    for (PlainTextLabel** line : {&_todayCount, &_todayQty, &_monthQty}) {
        *line = plainTextLabel(card, 17);
        (*line)->setObjectName(QStringLiteral("figureLine"));
        figures->addWidget(*line);
    }
    layout->addWidget(card);

    // Text key and list type of each button. The empty type stands for no restriction: the list
    // page then leaves "type" out of its query.
    const std::pair<const char*, QString> views[] = {
        {"exc_all", QString()},
        {"exc_setup_ng", QStringLiteral("setup")},
        {"exc_production_ng", QStringLiteral("production")},
    };
    for (const auto& [key, type] : views) {
        QPushButton* button = fullWidthButton(column, QString(), 52, "filled");
        button->setObjectName(QStringLiteral("viewButton"));
        // The type is captured by value because `views` ends with the constructor. The key may be
        // kept as a bare pointer in _buttons, being a string literal.
        connect(button, &QPushButton::clicked, this, [this, type] { _openList(type); });
        layout->addWidget(button);
        _buttons.append({button, key});
    }
    _footer = new BackToSystemHomeButton(NavStep::standard, column);
    layout->addWidget(_footer);
    layout->addStretch(1);

    _render();
    fireAndForget(_load());
}

// Refreshes texts and figures. Nothing is redrawn until the answer is in, and the page is tested
// after each await because it may have been closed.
QCoro::Task<void> ExceptionHomePage::_load()
{
    if (_loadInFlight) {
        co_return;
    }
    BusyScope inFlight(this, _loadInFlight);
    QPointer<ExceptionHomePage> self(this);
    co_await AppText::load(_language, textKeys());
    if (!self) {
        co_return;
    }
    QCoro::Task<Json> request = _api.summary();
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    // A failure leaves _summary as it was, so the error line stands above the last figures read. A
    // success removes an earlier error.
    if (outcome.done) {
        _summary = NgSummary::fromJson(*outcome.reply);
        _error.clear();
    } else {
        _error = outcome.failure();
    }
    // Set after a failure too; otherwise a failed first load would leave the loading view up and
    // hide the error.
    _loaded = true;
    _render();
}

void ExceptionHomePage::_openList(const QString& type)
{
    // Not waited for: the figures change only when the user refreshes.
    appPageRouteDetached(this, new ExceptionListPage(_api, type));
}

// Copies the state into widgets that already exist, so it can be called repeatedly. The title
// stays blank until the first load ends, as its text may not have arrived.
void ExceptionHomePage::_render()
{
    _title->setText(_loaded ? appText("module_exception") : QString());
    _body->setCurrentIndex(_loaded ? 1 : 0);
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    const QString colon = QStringLiteral(u"：");
    _todayCount->setText(appText("exc_today_count") + colon + QString::number(_summary.todayCount));
    _todayQty->setText(appText("exc_today_qty") + colon + QString::number(_summary.todayQty));
    _monthQty->setText(appText("exc_month_qty") + colon + QString::number(_summary.monthQty));
    // The labels are set here and not in the constructor, which runs before _load() has fetched
    // the texts.
    for (const auto& [button, key] : _buttons) {
        button->setText(shownText(appText(key)));
    }
    _footer->refreshTexts();
}
