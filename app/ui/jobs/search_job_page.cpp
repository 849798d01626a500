/*
 * Runs searches for work orders and draws the replies as cards. _searchJobs writes _results and
 * _message. _render then draws the fixed parts from the fields, and _renderResults rebuilds the
 * cards, so a change of _results has to be followed by both. Opening or deleting a job leads back
 * into _searchJobs as a search after a write. The work is done in coroutines that the page may not
 * outlive, so those that touch its fields after a wait check a QPointer first.
 */
#include "ui/jobs/search_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/job_list_reply.h"
#include "core/jobs/job_search_request.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/listed_job_deletion_one_at_a_time.h"
#include "ui/jobs/work_order_card.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_column.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

const QStringList& SearchJobPage::textKeys()
{
    // The pieces are joined before the split, so each but the last ends in a space; without it
    // "search" and "searching" would become one key. The list also holds what the cards read, such
    // as quantity and delete_job, because _loadTexts asks for exactly these keys.
    static const QStringList keys =
        QStringLiteral(
            "search_job drawing_no drawing_no_placeholder drawing_or_control_no drawing_or_control_no_placeholder "
            "search "
            "searching search_result_count drawing_not_found search_failed nas_connection_failed control_no quantity "
            "current_process_label status_label status_completed force_closed_status created_date delete_job "
            "confirm_delete_job delete_success delete_failed delete_no_permission system_connection_failed "
            "dialog_cancel")
            .split(QLatin1Char(' '))
        + ErpNavFooter::textKeys();
    return keys;
}

SearchJobPage::SearchJobPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
{
    setObjectName(QStringLiteral("searchJobPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QToolButton* refresh = pageRefreshButton(this);
    // Refreshing is quiet: the cards shown stay until the reply replaces them.
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_searchJobs(false)); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _inputLabel = plainTextLabel(column, 13, QFont::Normal, ThemeColor::secondaryText);
    layout->addWidget(_inputLabel);
    layout->addSpacing(4);
    _input = new QLineEdit(column);
    _input->setObjectName(QStringLiteral("searchInput"));
    _input->setMinimumHeight(44);
    _input->addAction(toolkitIcon(ToolkitIcon::Search, ThemeColor::fieldIcon), QLineEdit::LeadingPosition);
    QAction* clear =
        _input->addAction(toolkitIcon(ToolkitIcon::Clear, ThemeColor::fieldIcon), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearchAction"));
    connect(clear, &QAction::triggered, this, &SearchJobPage::_clearSearch);
    // Return works even while the button is disabled, so it is the _loading check in _searchJobs
    // that stops a second search here.
    connect(_input, &QLineEdit::returnPressed, this, [this] { fireAndForget(_searchJobs(true)); });
    layout->addWidget(_input);
    layout->addSpacing(12);

    // The button's own text stays empty: its content is a row of child widgets, so that the
    // spinner and the icon can take each other's place.
    _searchButton = fullWidthButton(column, QString(), 48, "filled");
    _searchButton->setObjectName(QStringLiteral("searchButton"));
    auto* buttonRow = new QHBoxLayout(_searchButton);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    _spinner = new ProgressCircle(18, _searchButton);
    _spinner->setColor(Qt::white);
    buttonRow->addWidget(_spinner);
    _searchIcon = new QLabel(_searchButton);
    _searchIcon->setPixmap(toolkitIcon(ToolkitIcon::Search, Qt::white).pixmap(20, 20));
    buttonRow->addWidget(_searchIcon);
    _searchText = plainTextLabel(_searchButton, 16, QFont::Bold, Qt::white);
    _searchText->setWordWrap(false);
    buttonRow->addWidget(_searchText);
    buttonRow->addStretch(1);
    // Presses on these children have to reach the button below them.
    for (QWidget* part : std::initializer_list<QWidget*>{_spinner, _searchIcon, _searchText}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(_searchButton, &QPushButton::clicked, this, [this] { fireAndForget(_searchJobs(true)); });
    layout->addWidget(_searchButton);
    layout->addSpacing(12);

    _messageLine = plainTextLabel(column, 15, QFont::Bold);
    _messageLine->setObjectName(QStringLiteral("messageLine"));
    _messageLine->setMaximumLines(3);
    layout->addWidget(_messageLine);
    layout->addSpacing(8);

    _resultsColumn = new QWidget;
    _resultsColumn->setObjectName(QStringLiteral("searchResults"));
    auto* results = new QVBoxLayout(_resultsColumn);
    results->setContentsMargins(0, 0, 0, 0);
    _resultCards = new CardFeed(12, _resultsColumn);
    results->addWidget(_resultCards);
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    results->addStretch(1);
    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("searchResultsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_resultsColumn);
    layout->addWidget(scroll, 1);
    layout->addWidget(new ErpNavFooter(NavStep::standard, column));

    outer->addWidget(new PageColumn(column, QMargins(16, 16, 16, 16)), 1);

    // Comes after all widgets are made, since it writes to nearly all of them. It draws with the
    // texts at hand, and _loadTexts draws again once the load has ended.
    _render();
    fireAndForget(_loadTexts());
}

QCoro::Task<void> SearchJobPage::_loadTexts()
{
    QPointer<SearchJobPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
    // Cards take their texts when they are built, so _render alone would leave the old words on
    // them.
    _renderResults();
}

bool SearchJobPage::_canDeleteJob() const
{
    return _session.can(QStringLiteral("delete_job"));
}

// Empties the fields before drawing, as both render methods take what they show from them. The
// empty message also hides its line.
void SearchJobPage::_clearSearch()
{
    _input->clear();
    _results.clear();
    _message.clear();
    _render();
    _renderResults();
}

QCoro::Task<void> SearchJobPage::_searchJobs(bool showSpinner, bool afterWrite)
{
    // Comes before the _loading check, which would otherwise drop the search a write needs.
    // Several writes during running searches are merged into one follow-up, with the spinner if
    // one of them asked for it.
    if (afterWrite && _searchesRunning > 0) {
        _searchAfterRunning = true;
        _searchAfterRunningWithSpinner = _searchAfterRunningWithSpinner || showSpinner;
        co_return;
    }
    if (_loading) {
        co_return;
    }
    // Spaces alone count as empty: no request is sent, the list is emptied and the hint of the
    // input field becomes the message.
    const QString query = _input->text().trimmed();
    if (query.isEmpty()) {
        _message = appText("drawing_or_control_no_placeholder");
        _results.clear();
        _render();
        _renderResults();
        co_return;
    }
    // Stays empty for a quiet search, so _loading is untouched and the button remains usable.
    std::optional<BusyScope> loading;
    if (showSpinner) {
        loading.emplace(this, _loading);
        _message.clear();
        _results.clear();
        _render();
        _renderResults();
    }
    QPointer<SearchJobPage> self(this);
    ++_searchesRunning;
    JobListReply<std::vector<Json>> reply = co_await awaitJobListReply(searchJobs(query, _session.language));
    if (!self) {
        co_return;
    }
    // The count belongs to the page, so it may be changed only after the check above. With two
    // searches running it goes from 2 to 1 to 0, and only the second reply gets past the follow-up
    // condition below.
    --_searchesRunning;
    // A failure replaces the message only. After a quiet search the earlier cards therefore stay
    // below the failure text; a search with the spinner had emptied them already.
    if (reply.value) {
        _results = std::move(*reply.value);
        _message = _results.empty()
            ? appText("drawing_not_found")
            : appText("search_result_count").replace(QStringLiteral("{count}"), QString::number(_results.size()));
        _renderResults();
    } else {
        _message = reply.failure;
    }
    // Released before _render, which reads _loading to bring back the icon and enable the button.
    if (loading) {
        loading->release();
    }
    _render();
    // The count is tested first, so the request is kept until the last running search ends. The
    // exchange clears it before the follow-up starts, so one request leads to one search.
    if (_searchesRunning == 0 && std::exchange(_searchAfterRunning, false)) {
        const bool withSpinner = std::exchange(_searchAfterRunningWithSpinner, false);
        co_await _searchJobs(withSpinner, true);
    }
}

// Takes the number by value, because the card whose tap started this may be replaced while the
// detail is open.
QCoro::Task<void> SearchJobPage::_openJob(QString controlNo)
{
    QPointer<SearchJobPage> self(this);
    const QVariant result = co_await appPageRoute(this, new JobDetailPage(controlNo, _session));
    // Going back without a change costs no request. After a change the search is quiet, so the
    // list stays in view meanwhile.
    if (!self || !pageDataChanged(result)) {
        co_return;
    }
    co_await _searchJobs(false, true);
}

QCoro::Task<void> SearchJobPage::_deleteJob(Json entry)
{
    // The helper gets the _deleting flag and _render as its callback, which is how the delete
    // buttons follow the state of the deletion.
    QCoro::Task<std::optional<bool>> deleting = deleteListedJobOneAtATime(
        this, _deleting, [this] { _render(); }, std::move(entry), _session.cookie);
    const std::optional<bool> deleted = co_await std::move(deleting);
    // An empty result or false leaves the list as it is; only true searches again.
    if (deleted && *deleted) {
        co_await _searchJobs(true, true);
    }
}

// Brings the existing widgets in line with the fields without building cards, so it can run at
// each change of state.
void SearchJobPage::_render()
{
    _title->setText(appText("search_job"));
    _inputLabel->setText(appText("drawing_or_control_no"));
    _input->setPlaceholderText(appText("drawing_or_control_no_placeholder"));
    _searchButton->setEnabled(!_loading);
    _spinner->setVisible(_loading);
    _searchIcon->setVisible(!_loading);
    _searchText->setText(appText(_loading ? "searching" : "search"));
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    for (QWidget* card : _resultCards->cards()) {
        // The cast holds because _renderResults puts only WorkOrderCard objects into the feed.
        static_cast<WorkOrderCard*>(card)->setDeleteEnabled(!_deleting);
    }
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}

void SearchJobPage::_renderResults()
{
    const bool deletable = _canDeleteJob();
    // The builder reads _results by index, so the count and the list have to belong together.
    _resultCards->setCards(qsizetype(_results.size()), [this, deletable](qsizetype index) {
        const Json& entry = _results[size_t(index)];
        const WorkOrderCardValues values = searchResultCardValues(entry);
        auto* card = new WorkOrderCard(values, deletable);
        // A card built during a deletion would otherwise start with its button enabled.
        card->setDeleteEnabled(!_deleting);
        connect(card, &WorkOrderCard::tapped, this,
                [this, controlNo = values.controlNo] { fireAndForget(_openJob(controlNo)); });
        // Captures a copy of the entry, so the deletion still has its data after _results has been
        // replaced.
        connect(card, &WorkOrderCard::deleteRequested, this, [this, entry] { fireAndForget(_deleteJob(entry)); });
        return card;
    });
}
