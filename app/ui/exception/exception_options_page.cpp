/*
 * Shows the reasons of both kinds in two tabs and lets the user add one or switch one on or off.
 * The constructor builds the widgets, draws once and starts _load; from then on _render draws
 * whatever the flags and _options say. _load, _add and _toggle are coroutines nobody waits for, so
 * each checks a QPointer after a network wait before touching the page. A write drops its own
 * flag, redraws, and then has _load(true) fetch both lists again, so the rows show what the server
 * answered rather than a local guess.
 */
#include "ui/exception/exception_options_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/exception_language_keys.h"
#include "core/exception/ng_call_outcome.h"
#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "ui/exception/ng_write_report.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The position is the tab number, the slot in _options and the slot in _listLayouts: 0 setup, 1
// production. All of them must keep the same order.
const char* const kTypes[] = {"setup", "production"};

} // namespace

const QStringList& ExceptionOptionsPage::textKeys()
{
    return kExceptionLanguageKeys;
}

ExceptionOptionsPage::ExceptionOptionsPage(ExceptionApi api, QString backTarget, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
{
    setObjectName(QStringLiteral("exceptionOptionsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);
    outer->addLayout(column, 1);
    // Each pair carries the address of a member pointer, so the assignment through `*field` fills
    // _nameZh, _nameId and _nameVi themselves. _render and _add use them without a null check.
    for (auto [field, name] :
         {std::pair{&_nameZh, "nameZhField"}, std::pair{&_nameId, "nameIdField"}, std::pair{&_nameVi, "nameViField"}}) {
        *field = new QLineEdit(this);
        (*field)->setObjectName(QLatin1String(name));
        (*field)->setMinimumHeight(40);
        column->addWidget(*field);
    }
    _addButton = fullWidthButton(this, QString(), 48, "filled");
    _addButton->setObjectName(QStringLiteral("addOptionButton"));
    connect(_addButton, &QPushButton::clicked, this, [this] { fireAndForget(_add()); });
    column->addWidget(_addButton);

    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("optionTabs"));
    _tabs->setExpanding(true);
    // Added without text: _render names both tabs, and does so again once the language texts are
    // loaded.
    _tabs->addTab(QString());
    _tabs->addTab(QString());
    column->addWidget(_tabs);
    _lists = new QStackedWidget(this);
    // The progress view takes index 0, which is why the lists sit at 1 and 2 and _render adds one
    // to the tab number.
    _lists->addWidget(pageProgressView(_lists));
    // A reference to the pointer, so that the array slot itself is filled.
    for (QVBoxLayout*& list : _listLayouts) {
        auto* listColumn = new QWidget;
        list = new QVBoxLayout(listColumn);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        _lists->addWidget(scrollingPageBody(_lists, listColumn, QMargins(0, 4, 0, 4)));
    }
    // Connected after the tabs were added: the first addTab moves the current index from -1 to 0
    // and emits currentChanged, and _render would then use _footer while it is still null.
    connect(_tabs, &QTabBar::currentChanged, this, [this] { _render(); });
    column->addWidget(_lists, 1);

    _footer =
        new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.moduleHomeRoute = std::move(backTarget)}, this);
    column->addWidget(_footer);

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> ExceptionOptionsPage::_load(bool afterWrite)
{
    if (_loadInFlight) {
        // The `||` keeps a request already noted: a plain load that comes later must not erase the
        // read a write asked for.
        _readAfterRunningLoad = _readAfterRunningLoad || afterWrite;
        co_return;
    }
    BusyScope inFlight(this, _loadInFlight);
    QPointer<ExceptionOptionsPage> self(this);
    co_await AppText::load(_api.language(), textKeys());
    if (!self) {
        co_return;
    }
    // Set on a reload as well: _render then shows the progress view and returns before it reaches
    // the lists.
    _loading = true;
    _render();
    // Collected aside, so that _options is replaced only when both reads succeeded.
    std::array<std::vector<Json>, 2> loaded;
    QString failureKey;
    // The flag is cleared before the reads, so a write that ends during either of them sets it
    // again and causes one more full pass. A failed pass is repeated too in that case, hence the
    // failure key is cleared with it.
    do {
        _readAfterRunningLoad = false;
        failureKey.clear();
        for (int tab = 0; tab < 2 && failureKey.isEmpty(); ++tab) {
            QCoro::Task<Json> request = _api.options(QLatin1String(kTypes[tab]));
            const auto outcome = co_await awaitNgCall(std::move(request));
            if (!self) {
                co_return;
            }
            if (outcome.done) {
                loaded[tab] = jsonObjectList(*outcome.reply, "items");
            } else {
                failureKey = outcome.failureKey;
            }
        }
    } while (_readAfterRunningLoad);
    _loading = false;
    if (failureKey.isEmpty()) {
        _options = std::move(loaded);
    } else {
        // Said aloud: empty tabs after a failure must not read as "no reasons defined".
        SnackBar::show(this, [failureKey] { return appText(failureKey); });
    }
    _render();
}

// The option is taken by value: the _render below rebuilds the rows, and the clicked button goes
// away together with the copy its handler held. One flag covers both lists, so a second toggle is
// ignored until the first is answered.
QCoro::Task<void> ExceptionOptionsPage::_toggle(Json option)
{
    if (_toggling) {
        co_return;
    }
    BusyScope toggling(this, _toggling);
    _render();
    QPointer<ExceptionOptionsPage> self(this);
    const bool active = jsonFlag(option, "is_active", FlagRule::TrueOnly);
    // Sends the opposite of what the row showed: an option read as active goes out with false.
    QCoro::Task<void> request = _api.setOptionActive(jsonInt(option, "id", 0), !active);
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    // Released before the reload: _load ends with a _render, and if the flag were still set then,
    // the toggle buttons would be drawn disabled with no later redraw to enable them.
    toggling.release();
    _render();
    if (reportNgWrite(this, outcome, nullptr)) {
        co_await _load(true);
    }
}

// The open tab decides the kind at the moment of the press: index 1 gives production, any other
// setup. Switching tabs while the request runs does not change where the reason goes.
QCoro::Task<void> ExceptionOptionsPage::_add()
{
    if (_adding) {
        co_return;
    }
    BusyScope adding(this, _adding);
    _render();
    QPointer<ExceptionOptionsPage> self(this);
    // Names go out as typed, trimmed; empty names and duplicates are the server's to refuse.
    QCoro::Task<void> request =
        _api.addOption(QLatin1String(kTypes[_tabs->currentIndex() == 1 ? 1 : 0]), _nameZh->text().trimmed(),
                       _nameId->text().trimmed(), _nameVi->text().trimmed());
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return;
    }
    // Released ahead of _load for the same reason as in _toggle: the add button is enabled only by
    // a _render that finds the flag down.
    adding.release();
    _render();
    if (!reportNgWrite(this, outcome, "exc_option_added")) {
        co_return;
    }
    // A true report alone does not empty the fields. Without `done` the typed names stay for
    // another try, while the lists are read again either way.
    if (outcome.done) {
        for (QLineEdit* field : {_nameZh, _nameId, _nameVi}) {
            field->clear();
        }
    }
    co_await _load(true);
}

void ExceptionOptionsPage::_render()
{
    _title->setText(appText("exc_options"));
    _nameZh->setPlaceholderText(shownText(appText("exc_reason_name_zh")));
    _nameId->setPlaceholderText(shownText(appText("exc_reason_name_id")));
    _nameVi->setPlaceholderText(shownText(appText("exc_reason_name_vi")));
    _addButton->setText(shownText(appText("exc_add_option")));
    _addButton->setEnabled(!_adding);
    _tabs->setTabText(0, shownText(appText("exc_setup_options")));
    _tabs->setTabText(1, shownText(appText("exc_prod_options")));
    _footer->refreshTexts();
    if (_loading) {
        _lists->setCurrentIndex(0);
        return;
    }
    // Both lists are rebuilt, also the hidden one, and a tab change comes through here too.
    _renderList(0);
    _renderList(1);
    // Setup, tab 0, shows page 1; production, tab 1, shows page 2.
    _lists->setCurrentIndex(1 + _tabs->currentIndex());
}

void ExceptionOptionsPage::_renderList(int tab)
{
    QVBoxLayout* list = _listLayouts[tab];
    QWidget* owner = list->parentWidget();
    clearRebuiltLayout(list);
    if (_options[tab].empty()) {
        PlainTextLabel* empty = plainTextLabel(owner, 15, QFont::Normal, ThemeColor::mutedText, Qt::AlignCenter);
        empty->setObjectName(QStringLiteral("emptyLine"));
        empty->setText(appText("exc_empty"));
        list->addWidget(empty);
        list->addStretch(1);
        return;
    }
    for (const Json& option : _options[tab]) {
        const bool active = jsonFlag(option, "is_active", FlagRule::TrueOnly);
        auto* entry = new QFrame(owner);
        entry->setObjectName(QStringLiteral("optionEntry"));
        // The object name in the selector keeps the border on the row; a bare rule would be
        // inherited by the labels and the button inside it.
        entry->setStyleSheet(
            QStringLiteral("QFrame#optionEntry { border-bottom: 1px solid %1; }").arg(ThemeColor::divider.name()));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(8, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        PlainTextLabel* title = plainTextLabel(entry, 16);
        title->setObjectName(QStringLiteral("optionTitle"));
        title->setText(jsonText(firstPresent(option, {"name", "name_zh"})));
        texts->addWidget(title);
        if (!active) {
            PlainTextLabel* inactive = plainTextLabel(entry, 13, QFont::Normal, ThemeColor::mutedText);
            inactive->setObjectName(QStringLiteral("optionInactive"));
            inactive->setText(appText("exc_option_inactive"));
            texts->addWidget(inactive);
        }
        row->addLayout(texts, 1);
        auto* toggle = new QPushButton(shownText(appText(active ? "exc_disable" : "exc_enable")), entry);
        toggle->setObjectName(QStringLiteral("toggleButton"));
        toggle->setProperty("outlined", true);
        toggle->setEnabled(!_toggling);
        // The handler holds its own copy of the option, because _load replaces _options as a
        // whole.
        connect(toggle, &QPushButton::clicked, this, [this, option] { fireAndForget(_toggle(option)); });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        list->addWidget(entry);
    }
    // Takes the spare height, so a short list stays at the top.
    list->addStretch(1);
}
