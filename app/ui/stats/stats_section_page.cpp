/*
 * Reads one statistics section from the server and shows it, with period chips, a search for
 * drawings, and a pager. The chips, the search and the pager change _state and start _load(),
 * which fetches the reply, has a worker turn it into rows and hands these to the two entry lists.
 * Several loads can overlap, so each takes a number from _generation and only the newest may store
 * its result. _render() draws the outcome from _loading, _error, _state and _reply.
 */
#include "ui/stats/stats_section_page.h"

#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/base/worker.h"
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/stats/stats_pager.h"
#include "core/stats/stats_text_keys.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/openers/job_screens.h"
#include "ui/stats/stats_entry_list.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/start_end_date_pick.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Paired by index with kPeriods: _render() takes the label from here and the period from there, so
// both must keep the same order.
const char* const kPeriodKeys[] = {"stats_today", "stats_week", "stats_month", "stats_custom"};

// Runs on a worker, so it takes its arguments by value and touches no page. The texts come as a
// snapshot taken beforehand.
StatsView viewOf(QString kind, StatsReply reply, AppTextSnapshot texts)
{
    return stats::statsSectionView(kind, *reply, texts);
}

QPushButton* pagerButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setMinimumWidth(48);
    return button;
}

} // namespace

// _reply starts as an empty object, not as null, because _render() dereferences it for the pager
// before the first answer has come.
StatsSectionPage::StatsSectionPage(StatsApi api, QString kind, const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
    , _kind(std::move(kind))
    , _session(session)
    , _reply(std::make_shared<const Json>(Json::object()))
{
    setObjectName(QStringLiteral("statsSectionPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* chips = new QWidget(column);
    auto* chipRow = new WrapRowLayout(8, 8, chips);
    for (std::size_t index = 0; index < kPeriods.size(); ++index) {
        auto* chip = new QPushButton(chips);
        const QString period = QLatin1String(kPeriods[index]);
        chip->setObjectName(period + QStringLiteral("Chip"));
        // A checkable button toggles itself on a click, so the check mark must be set again from
        // _state, which _choosePeriod() does first of all.
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, period] { _choosePeriod(period); });
        chipRow->addWidget(chip);
        _chips[index] = chip;
    }
    layout->addWidget(chips);
    layout->addSpacing(12);

    // The search stays usable whatever the body shows: while loading and after a failed read.
    if (_kind == QLatin1String("drawing")) {
        // Created for the drawing section only; _query() and _render() test the pointer before
        // they use the field.
        _searchField = new LabeledTextField(column);
        _searchField->setObjectName(QStringLiteral("drawingSearchField"));
        connect(_searchField->input(), &QLineEdit::returnPressed, this, &StatsSectionPage::_search);
        layout->addWidget(_searchField);
        layout->addSpacing(8);
        _searchButton = fullWidthButton(column, QString(), 44, "outlined");
        _searchButton->setObjectName(QStringLiteral("drawingSearchButton"));
        connect(_searchButton, &QPushButton::clicked, this, &StatsSectionPage::_search);
        layout->addWidget(_searchButton);
        layout->addSpacing(12);
    }

    // In a box of its own: a bare row keeps its margins, an empty band above the list, when the
    // spinner hides.
    _spinnerBox = new QWidget(column);
    auto* spinnerRow = new QHBoxLayout(_spinnerBox);
    spinnerRow->setContentsMargins(0, 24, 0, 24);
    _spinner = new ProgressCircle(36, _spinnerBox);
    _spinner->setObjectName(QStringLiteral("sectionSpinner"));
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(_spinner);
    spinnerRow->addStretch(1);
    layout->addWidget(_spinnerBox);
    _errorLine = plainTextLabel(column, 15, QFont::Normal, {}, Qt::AlignCenter);
    _errorLine->setObjectName(QStringLiteral("sectionError"));
    _errorLine->setMaximumLines(4);
    layout->addWidget(_errorLine);

    _viewBox = new QWidget(column);
    auto* viewLayout = new QVBoxLayout(_viewBox);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(0);
    _entries = new StatsEntryList(_viewBox);
    connect(_entries, &StatsEntryList::workOrderTapped, this, &StatsSectionPage::_openWorkOrder);
    viewLayout->addWidget(_entries);
    _pager = new QWidget(_viewBox);
    _pager->setObjectName(QStringLiteral("sectionPager"));
    auto* pagerRow = new QHBoxLayout(_pager);
    pagerRow->setContentsMargins(0, 8, 0, 8);
    _previous = pagerButton(_pager, QStringLiteral("<"), "previousPage");
    _pageText = plainTextLabel(_pager, 14, QFont::Normal, {}, Qt::AlignCenter);
    _pageText->setObjectName(QStringLiteral("pageText"));
    _next = pagerButton(_pager, QStringLiteral(">"), "nextPage");
    pagerRow->addWidget(_previous);
    pagerRow->addStretch(1);
    pagerRow->addWidget(_pageText);
    pagerRow->addStretch(1);
    pagerRow->addWidget(_next);
    // Counted from the page in the reply on display, not from _state.page, so the step starts from
    // what the user sees.
    connect(_previous, &QPushButton::clicked, this, [this] { _goToPage(statsPager(*_reply).page - 1); });
    connect(_next, &QPushButton::clicked, this, [this] { _goToPage(statsPager(*_reply).page + 1); });
    viewLayout->addWidget(_pager);
    _afterPager = new StatsEntryList(_viewBox);
    _afterPager->setObjectName(QStringLiteral("statsEntriesAfterPager"));
    viewLayout->addWidget(_afterPager);
    layout->addWidget(_viewBox);

    layout->addSpacing(16);
    _exportButton = fullWidthButton(column, QString(), 48, "filled");
    _exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(_exportButton, &QPushButton::clicked, this, [this] { fireAndForget(_export()); });
    layout->addWidget(_exportButton);
    layout->addSpacing(8);
    layout->addWidget(new ModuleNavigationFooter({}, column));
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _render();
    fireAndForget(_load());
}

// Works on a copy of _state and adds the field's current text, so the search text is read anew at
// each load and kept nowhere else. Today's date is also taken per call, which keeps a page left
// open over midnight right.
QueryItems StatsSectionPage::_query() const
{
    StatsSectionQuery state = _state;
    if (_searchField) {
        state.search = _searchField->text();
    }
    return statsSectionQuery(_kind, state, taipeiToday());
}

// Every co_await is followed by the same test, as the page may have been closed or a newer load
// begun. If load 4 is waiting when a chip starts load 5, the answer to 4 finds 4 != 5 and is
// dropped, and load 5 alone ends the spinner.
QCoro::Task<void> StatsSectionPage::_load()
{
    QPointer<StatsSectionPage> self(this);
    const int generation = ++_generation;
    _loading = true;
    _error.clear();
    _render();
    co_await AppText::load(_session.language, statsTextKeys());
    // The pointer has to be tested first, since _generation is a member of the page that may be
    // gone.
    if (!self || generation != _generation) {
        co_return;
    }
    // The client is copied: the page may go while the read runs.
    const StatsApi api = _api;
    const QString action = statsActionFor(_kind);
    // Built only now, after the texts and the test, and held in the frame, so later changes to
    // _state do not reach this request.
    const QueryItems query = _query();
    try {
        StatsReply reply = co_await api.get(action, query);
        if (!self || generation != _generation) {
            co_return;
        }
        // Taken here, before the hand-over, so that the worker need not read the shared texts
        // itself.
        const AppTextSnapshot texts = AppTextSnapshot::take(statsTextKeys());
        StatsView view = co_await onWorker(&viewOf, _kind, reply, texts);
        if (!self || generation != _generation) {
            co_return;
        }
        // The reply and the view are stored together after the last test, so the pager's numbers
        // and the rows belong to the same answer. A failed load leaves the former ones in place,
        // but _render() hides them while _error is set.
        _reply = std::move(reply);
        _view = std::move(view);
        _entries->setRows(_view.rows);
        _afterPager->setRows(_view.afterPager);
    } catch (const StatsApiException& error) {
        // An error can also arrive after the page has closed or a newer load has begun, so it must
        // pass the same test before _error is written.
        if (!self || generation != _generation) {
            co_return;
        }
        _error = appText(error.messageKey);
    } catch (const std::exception&) {
        if (!self || generation != _generation) {
            co_return;
        }
        _error = appText("stats_server_error");
    }
    // Only the newest load gets here, after success and failure alike; the overtaken ones have
    // returned above.
    _loading = false;
    _render();
}

// "custom" is not stored here: _pickCustom() sets it once both dates are chosen. Any other period
// returns to page 1, because the old page number belonged to another list.
void StatsSectionPage::_choosePeriod(const QString& period)
{
    _render(); // a chip shows the period chosen, not the click
    if (period == QLatin1String("custom")) {
        fireAndForget(_pickCustom());
        return;
    }
    _state.period = period;
    _state.page = 1;
    fireAndForget(_load());
}

QCoro::Task<void> StatsSectionPage::_pickCustom()
{
    QPointer<StatsSectionPage> self(this);
    // Built apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
    StartEndPickTexts texts{appText("stats_from"), appText("stats_to"), appText("stats_cancel"), appText("stats_ok")};
    const std::optional<DateRange> range =
        co_await pickStartThenEnd(this, _state.customStart, _state.customEnd, taipeiToday(), std::move(texts));
    // A cancelled pick changes nothing, so the former period and its data stay on display.
    if (!range || !self) {
        co_return;
    }
    _state.period = QStringLiteral("custom");
    _state.customStart = range->first;
    _state.customEnd = range->last;
    _state.page = 1;
    co_await _load();
}

void StatsSectionPage::_goToPage(long long page)
{
    // Nothing below page 1 is asked for: 0 becomes 1. There is no upper limit here; the next
    // button is disabled when the pager allows no further page.
    _state.page = std::max(1LL, page);
    fireAndForget(_load());
}

void StatsSectionPage::_search()
{
    // A new search begins at page 1, since the page reached before may not exist in the new
    // result. The text itself is picked up by _query().
    _state.page = 1;
    fireAndForget(_load());
}

void StatsSectionPage::_openWorkOrder(const QString& controlNo)
{
    if (controlNo.isEmpty()) {
        return;
    }
    appPageRouteDetached(this, jobDetailScreen()(controlNo, _session));
}

void StatsSectionPage::_render()
{
    _title->setText(appText(statsTitleKeyFor(_kind)));
    for (std::size_t index = 0; index < _chips.size(); ++index) {
        _chips[index]->setText(shownText(appText(kPeriodKeys[index])));
        // The chosen period is the theme's filled button, the others outlined: told apart at a glance.
        QPushButton* chip = _chips[index];
        const bool chosen = _state.period == QLatin1String(kPeriods[index]);
        chip->setChecked(chosen);
        // Restyles only on a change. On the first render an unchosen chip already reads "filled"
        // as false because the property is unset, so the test on "outlined" makes sure it is
        // styled too.
        if (chip->property("filled").toBool() != chosen || !chip->property("outlined").isValid()) {
            chip->setProperty("filled", chosen);
            chip->setProperty("outlined", !chosen);
            // Qt does not match style sheet rules again when a property changes; removing and
            // applying the style makes it do so.
            chip->style()->unpolish(chip);
            chip->style()->polish(chip);
            chip->update();
        }
    }
    if (_searchField) {
        _searchField->setLabel(appText("stats_search_drawing"));
        _searchButton->setText(shownText(appText("stats_search")));
    }
    _spinnerBox->setVisible(_loading);
    _errorLine->setText(_error);
    // Spinner, error and view exclude one another: loading hides the other two, and otherwise an
    // empty _error decides between them.
    _errorLine->setVisible(!_loading && !_error.isEmpty());
    _viewBox->setVisible(!_loading && _error.isEmpty());
    // The other sections get no pager even if their reply would give one.
    const bool paged = _kind == QLatin1String("drawing") || _kind == QLatin1String("ng");
    const StatsPager pager = statsPager(*_reply);
    _pager->setVisible(paged && pager.shown);
    _previous->setEnabled(pager.canPrevious);
    _next->setEnabled(pager.canNext);
    _pageText->setText(QString::number(pager.page) + QStringLiteral(" / ") + QString::number(pager.pages));
    _exportButton->setText(shownText(appText("stats_export_excel")));
    // Disabled during a load as well as during an export, so a second click cannot start another
    // export beside the first.
    _exportButton->setEnabled(!_loading && !_exporting);
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
