/*
 * Shows one category of work orders as cards and keeps them in step with the server. Opening a
 * card or deleting its order ends in _loadJobs, which replaces _jobs and then rebuilds the cards;
 * _render refreshes the title, the message line and the delete buttons around them. Both the bar's
 * back button and the footer leave through _popWithChangeFlag, so the page that opened this one
 * learns whether to read its counts again. Coroutines hold a QPointer to the page, because it can
 * be destroyed while they wait.
 */
#include "ui/jobs/records_list_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/job_list_reply.h"
#include "core/jobs/record_categories.h"
#include "core/jobs/records_requests.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/listed_job_deletion_one_at_a_time.h"
#include "ui/jobs/work_order_card.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The footer's keys are joined on, so the one load in _preparePage also covers the texts that
// _footer shows.
const QStringList& RecordsListPage::textKeys()
{
    static const QStringList keys =
        QStringLiteral(
            "records_active records_completed process_material process_lathe process_mill process_offline "
            "process_category_a process_category_b process_category_c process_other records_count_prefix "
            "records_count_suffix records_no_completed records_no_active control_no quantity process_completed "
            "all_process_done completed_time current_process not_started force_closed_status nas_connection_failed "
            "delete_job confirm_delete_job delete_success delete_failed delete_no_permission system_connection_failed "
            "dialog_cancel")
            .split(QLatin1Char(' '))
        + ErpNavFooter::textKeys();
    return keys;
}

RecordsListPage::RecordsListPage(const Session& session, QString type, QString process, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _type(std::move(type))
    , _process(std::move(process))
{
    setObjectName(QStringLiteral("recordsListPage"));

    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadJobs(false)); });
    const LoadingScreenFrame frame =
        loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::screen});
    connect(frame.bar, &AppNavBar::backPressed, this, &RecordsListPage::_popWithChangeFlag);
    _title = frame.bar->titleLabel();

    _body = frame.body;
    _column = new QWidget;
    _column->setObjectName(QStringLiteral("recordsListColumn"));
    auto* layout = new QVBoxLayout(_column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    _messageLine = plainTextLabel(_column, 15, QFont::Bold);
    _messageLine->setObjectName(QStringLiteral("messageLine"));
    _messageLine->setMaximumLines(3);
    layout->addWidget(_messageLine);
    _cards = new CardFeed(12, _column);
    layout->addWidget(_cards);
    _footer = new ErpNavFooter(NavStep::screen, _column);
    connect(_footer, &ModuleNavigationFooter::previousPressed, this, &RecordsListPage::_popWithChangeFlag);
    layout->addWidget(_footer);
    layout->addStretch(1);
    _scroll = scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16));
    // _render selects this scroll area as index 1; index 0 is the progress view that the frame
    // already put into the stack.
    _body->addWidget(_scroll);

    // Drawn once before anything is loaded: _loading starts true and _jobs empty, so the progress
    // view is what appears first.
    _render();
    fireAndForget(_preparePage());
}

// The zero timer lets this answer return before the page pops itself from the event loop. The page
// is the timer's context, so nothing runs if it is destroyed first.
QCoro::Task<bool> RecordsListPage::mayPop()
{
    // Every way back leaves through _popWithChangeFlag, with the changed flag as the result.
    QTimer::singleShot(0, this, [this] { _popWithChangeFlag(); });
    co_return false;
}

// The flag becomes the result of the awaited route; RecordsPage::_openList reads its counts again
// when it reports a change.
void RecordsListPage::_popWithChangeFlag()
{
    popPage(this, _changed);
}

QCoro::Task<void> RecordsListPage::_preparePage()
{
    QPointer<RecordsListPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    co_await _loadJobs(true);
}

bool RecordsListPage::_isCompletedList() const
{
    return _type == QLatin1String("completed");
}

bool RecordsListPage::_canDeleteJob() const
{
    return _session.can(QStringLiteral("delete_job"));
}

// A process with a known category gives "<category title>｜<active title>"; without one, the active
// title stands alone.
QString RecordsListPage::_pageTitle() const
{
    if (_isCompletedList()) {
        return appText("records_completed");
    }
    if (const RecordCategory* category = recordProcessCategory(_process)) {
        return appText(category->titleKey) + QStringLiteral(u"｜") + appText("records_active");
    }
    return appText("records_active");
}

QCoro::Task<void> RecordsListPage::_loadJobs(bool showSpinner, bool afterWrite)
{
    // A second call returns at once. A plain refresh is dropped here, while a read after a write
    // leaves a mark that the running load picks up; the "or" keeps that mark when a plain refresh
    // comes later.
    if (_inFlight) {
        _readAfterRunningLoad = _readAfterRunningLoad || afterWrite;
        co_return;
    }
    BusyScope inFlight(this, _inFlight);
    if (showSpinner) {
        _loading = true;
        _message.clear();
        _render();
    }
    QPointer<RecordsListPage> self(this);
    // Taken before the request, because rebuilding the cards loses the position; _renderCards goes
    // back to it.
    const int scrolled = _scroll->verticalScrollBar()->value();
    bool read = false;
    do {
        // Cleared before the request goes out, so a write finished during the wait sets it again
        // and earns another round. Two writes during the same wait share one extra read.
        _readAfterRunningLoad = false;
        JobListReply<std::vector<Json>> reply =
            co_await awaitJobListReply(fetchRecordsList(_type, _process, _session.language));
        if (!self) {
            co_return;
        }
        // A failed read leaves _jobs alone and changes the message. If the first round succeeds
        // and a second one fails, "read" stays true: the cards are built from the first answer and
        // the message tells of the failure.
        if (reply.value) {
            read = true;
            _jobs = std::move(*reply.value);
            if (_jobs.empty()) {
                _message = appText(_isCompletedList() ? "records_no_completed" : "records_no_active");
            } else {
                _message =
                    appText("records_count_prefix") + QString::number(_jobs.size()) + appText("records_count_suffix");
            }
        } else {
            _message = reply.failure;
        }
    } while (_readAfterRunningLoad);
    _loading = false;
    inFlight.release();
    _render();
    // Without a successful read the existing cards stay, with the failure text above them.
    if (read) {
        _renderCards(scrolled);
    }
}

QCoro::Task<void> RecordsListPage::_openJob(QString controlNo)
{
    QPointer<RecordsListPage> self(this);
    const QVariant result = co_await appPageRoute(this, new JobDetailPage(controlNo, _session));
    if (!self || !pageDataChanged(result)) {
        co_return;
    }
    // Set before the reload, so leaving while it runs still reports the change.
    _changed = true;
    co_await _loadJobs(false, true);
}

QCoro::Task<void> RecordsListPage::_deleteJob(Json entry)
{
    QCoro::Task<std::optional<bool>> deleting = deleteListedJobOneAtATime(
        this, _deleting, [this] { _render(); }, std::move(entry), _session.cookie);
    const std::optional<bool> deleted = co_await std::move(deleting);
    // An empty result ends here without touching a member; false goes on but causes no reload, and
    // neither clears an earlier _changed.
    if (!deleted) {
        co_return;
    }
    // Changed before the reload: a user who leaves while it runs still tells the overview.
    _changed = _changed || *deleted;
    if (*deleted) {
        co_await _loadJobs(false, true);
    }
}

void RecordsListPage::_render()
{
    _title->setText(_pageTitle());
    // Progress replaces the page just while there is nothing to show; once orders are loaded, they
    // stay visible during a reload.
    const bool showProgress = _loading && _jobs.empty();
    _body->setCurrentIndex(showProgress ? 0 : 1);
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    _footer->refreshTexts();
    for (QWidget* card : _cards->cards()) {
        // The cast holds because _renderCards fills this feed with WorkOrderCard objects and
        // nothing else. Keep it so, or change the cast too.
        static_cast<WorkOrderCard*>(card)->setDeleteEnabled(!_deleting);
    }
}

void RecordsListPage::_renderCards(int scrolled)
{
    const bool deletable = _canDeleteJob();
    _cards->setCards(qsizetype(_jobs.size()), [this, deletable](qsizetype index) {
        const Json& entry = _jobs[size_t(index)];
        const WorkOrderCardValues values = recordsListCardValues(entry, _isCompletedList());
        auto* card = new WorkOrderCard(values, deletable);
        // _render reaches the cards that exist when it runs, so a card built during a deletion has
        // to take the state here.
        card->setDeleteEnabled(!_deleting);
        connect(card, &WorkOrderCard::tapped, this,
                [this, controlNo = values.controlNo] { fireAndForget(_openJob(controlNo)); });
        // The entry is captured as a copy: a reload replaces _jobs, and a reference into it would
        // then dangle.
        connect(card, &WorkOrderCard::deleteRequested, this, [this, entry] { fireAndForget(_deleteJob(entry)); });
        return card;
    });
    restoreScrollAsFilled(_scroll, scrolled, _cards);
}
