/*
 * Runs the detail page of one work order: it reads the order into _data and brings the widgets in
 * line with it in place. _preparePage loads the texts and then the order; the refresh button and a
 * closed quantity correction come back through the same _loadJobDetail. _render then updates the
 * column and _updateProcessCards the cards. Open cards, opened stages and typed quantities are
 * kept in the page, because a card can be replaced at a reload. The coroutines can outlast the
 * page, so they check a QPointer after a wait before touching members.
 */
#include "ui/jobs/job_detail_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/work_order_ng_read.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "ui/jobs/job_detail_info_card.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/module_home/lost_write_found.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/openers/production_qty_edit_opener.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Lists the texts that _loadTexts asks for, built on the first call and kept for the life of the
// program, so the returned reference stays valid. The string pieces are joined before the split at
// single blanks: a piece that loses its blank at the end merges two keys into one, and a double
// blank makes an empty key. Nothing removes duplicates; setup_minutes stands in two lists.
const QStringList& JobDetailPage::textKeys()
{
    static const QStringList pageKeys =
        QStringLiteral(
            "control_no quantity current_process_label status_label process_progress total_processed total_ng "
            "total_good system_connection_failed job_not_found edit_batch edit_batch_quantity edit_batch_ng_quantity "
            "processing_qty_must_positive ng_must_not_negative ng_exceeds_processed confirm_edit_batch "
            "processing_quantity good_quantity_auto edit_failed edit_completed temp_close_process "
            "temp_close_process_confirm temp_close_process_success temp_close_process_failed close_barcode_temp_title "
            "close_barcode_force_title close_dialog process_all_completed process_temp_closed available_to_start "
            "status_in_progress status_completed batch_records no_batch_records batch_no_prefix batch_no_suffix "
            "batch_quantity good_quantity start_time complete_time operator_label ng_quantity_label batch_ng_quantity "
            "complete_batch batch_processing_quantity max_available start_batch_processing start_batch_success "
            "start_batch_failed complete_batch_success complete_batch_failed batch_material_quantity "
            "confirm_material_qty_and_complete material_qty_confirm_title confirm_material_qty_message "
            "material_qty_success material_qty_failed material_qty_invalid material_qty_processing dialog_cancel "
            "setup_confirm process job_qr_work_offline_only force_close_job confirm_force_close_job "
            "force_close_success "
            "force_close_failed force_closed_status undo_force_close_job confirm_undo_force_close_job "
            "undo_force_close_success undo_force_close_failed undo_force_close_machine_held delete_job "
            "confirm_delete_job delete_success "
            "delete_failed delete_no_permission edit_job_content save_job_content job_content_updated "
            "job_content_update_failed job_process_has_activity default_vendor add_process setup_in_progress "
            "setup_erp_complete setup_stage_progress setup_progress_completed setup_gate_no setup_stage_of "
            "setup_pending setup_completed setup_machine_no status_machining status_not_started prod_in_progress "
            "prod_completed prod_incomplete prod_not_started prod_good prod_ng prod_available prod_start_at "
            "prod_operator prod_overdue prod_current_stage prod_producing erp_current_setup_stage setup_mode "
            "setup_mode_production setup_mode_sample erp_setup_complete_status erp_setup_stage_records "
            "erp_production_stage_records erp_setup_operator erp_production_operator erp_setup_start_at "
            "erp_setup_end_at erp_production_start_at erp_production_end_at erp_setup_duration setup_minutes "
            "duration_hours erp_processed_qty erp_view_production_details")
            .split(QLatin1Char(' '));
    static const QStringList recordKeys =
        QStringLiteral(
            "erp_no_production prod_not_completed prod_completed_batches prod_edit_qty prod_qty_audit "
            "prod_qty_modified prod_qty_last_modified prod_started_by prod_completed_by setup_minutes setup_ng "
            "prod_processed")
            .split(QLatin1Char(' '));
    static const QStringList keys = pageKeys + machineNameTextKeys() + recordKeys + ErpNavFooter::textKeys()
        + kProductionLanguageKeys + ngEntrySettledTextKeys();
    return keys;
}

JobDetailPage::JobDetailPage(QString controlNo, const Session& session, QWidget* parent)
    : QWidget(parent)
    , _controlNo(std::move(controlNo))
    , _session(session)
{
    setObjectName(QStringLiteral("jobDetailPage"));

    // Refreshing reloads without the loading state.
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadJobDetail(false)); });
    const LoadingScreenFrame frame =
        loadingScreenFrame(this, _controlNo, AppNavBarOptions{{refresh}, false, NavStep::screen});
    connect(frame.bar, &AppNavBar::backPressed, this, &JobDetailPage::_popJobDetail);

    _body = frame.body;
    _column = new QWidget;
    _column->setObjectName(QStringLiteral("jobDetailColumn"));
    // The layout installs itself on _column, which then owns it; _buildColumn fetches it again
    // through layout().
    new QVBoxLayout(_column);
    _scroll = scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16));
    _scroll->setObjectName(QStringLiteral("jobDetailScroll"));
    _body->addWidget(_scroll);

    // _render writes to the widgets that _buildColumn makes, so the order is fixed.
    _buildColumn();
    _render();
    // A QCoro task starts at once, so this runs up to its first wait while still inside the
    // constructor. It has to stay behind everything the load and the render use.
    fireAndForget(_preparePage());
}

// The answer is always no, and the page then leaves by itself. The zero timer puts that off to the
// next turn of the event loop, after the refusal has been returned; with this as its context it
// does not fire once the page is deleted.
QCoro::Task<bool> JobDetailPage::mayPop()
{
    // Every way back leaves through _popJobDetail, with the changed flag as the result.
    QTimer::singleShot(0, this, [this] { _popJobDetail(); });
    co_return false;
}

QCoro::Task<void> JobDetailPage::_preparePage()
{
    // The pointer becomes null when the page is deleted during a wait, while the coroutine itself
    // still goes on.
    QPointer<JobDetailPage> self(this);
    // The work order loads whatever the texts did: a server that lacks one text of this
    // screen answers every load with false, and the built-in texts cover the gap.
    co_await _loadTexts();
    if (!self) {
        co_return;
    }
    co_await _loadJobDetail(true);
}

QCoro::Task<void> JobDetailPage::_loadTexts()
{
    co_await AppText::load(_session.language, textKeys());
}

// Only one load runs at a time. A call during a running load starts nothing; with afterWrite it
// makes that load read once more, because its request may have gone out before the write. A plain
// refresh in that time is dropped, as the running load brings the data anyway.
QCoro::Task<void> JobDetailPage::_loadJobDetail(bool showLoading, bool afterWrite)
{
    if (_loadInFlight) {
        _readAfterRunningLoad = _readAfterRunningLoad || afterWrite;
        co_return;
    }
    BusyScope inFlight(this, _loadInFlight);
    // Clearing the error first keeps the line of an earlier failure from standing next to the new
    // attempt.
    if (showLoading) {
        _loading = true;
        _errorKey.clear();
        _render();
    }
    QPointer<JobDetailPage> self(this);
    std::optional<QString> errorKey;
    // Over every read of this load: the first may have changed what the last gives again.
    bool unchanged = true;
    // What the reads found of the order's NG writes of unknown outcome.
    std::vector<SettledNgWrite> ngFound;
    do {
        // Cleared before the request goes out, so a write that ends during the waits below sets it
        // again and gets its own read. errorKey is reset as well, so only the last read decides
        // whether there is an error.
        _readAfterRunningLoad = false;
        errorKey.reset();
        try {
            const WorkOrderNgRead ngRead(_controlNo);
            const HttpReply reply = co_await fetchJobDetail(_controlNo, _session.language);
            if (self && reply.status == 200) {
                std::vector<SettledNgWrite> found = co_await ngRead.settle(reply, self.data());
                ngFound.insert(ngFound.end(), found.begin(), found.end());
            }
            // settle is a wait too, so the page may have gone since the check above.
            if (self) {
                // Replies are compared byte for byte with the last one taken in full. On the first
                // load _lastTakenReply is empty, so the reply counts as new.
                const bool same = reply.status == 200 && !_lastTakenReply.isEmpty() && reply.body == _lastTakenReply;
                // Once false, it stays false for this load. If the screen shows A and two reads
                // both give B, the second matches the reply just taken, but the screen still has
                // to be drawn.
                unchanged = unchanged && same;
                if (!same) {
                    // A reply that fails half-way leaves the state as no reply gave it.
                    _lastTakenReply.clear();
                    errorKey = takeJobDetailReply(reply, _data);
                    if (!errorKey) {
                        // Filled only while _data holds a reply taken without an error. _render
                        // relies on this to decide whether the page offers its action buttons.
                        _lastTakenReply = reply.body;
                    }
                }
            }
        } catch (const std::exception&) {
            // No connection, the time limit, or a reply that is not the expected shape.
            errorKey = QStringLiteral("system_connection_failed");
            // An exception before the clear above leaves _lastTakenReply filled, so the order read
            // earlier stays usable beneath the error line. One thrown while the reply is being
            // taken leaves it empty, and the action buttons go.
            unchanged = false;
        }
        if (!self) {
            co_return;
        }
    } while (_readAfterRunningLoad);
    // The exchange empties _lostWrite, so the outcome of such a write is told once. When the last
    // read failed, _data proves nothing about it and the user is told the outcome as untold.
    if (const std::optional<LostWriteCheck> lost = std::exchange(_lostWrite, std::nullopt)) {
        // The last read went out after the write: what it shows is what the server holds.
        const bool applied = !errorKey && lost->applied(_data);
        if (applied) {
            _changed = true;
        }
        tellLostWriteFound(this, applied ? LostWriteFound::applied : LostWriteFound::untold, lost->successText);
    }
    // Has to be worked out before _errorKey is overwritten. An unchanged order still needs a
    // render when an error line appears, changes or goes away.
    const bool errorLineStays = _errorKey == errorKey.value_or(QString());
    // A later success clears the error line of an earlier failure.
    _errorKey = errorKey.value_or(QString());
    _loading = false;
    // Released before the render and not at the end of the function, so a load asked for from here
    // on starts its own read instead of leaving a flag that no loop looks at any more.
    inFlight.release();
    // The same reply again changes nothing on the screen.
    if (!unchanged || !errorLineStays) {
        // Comes before _render, because the height to hold is the one from before cards are
        // replaced.
        _holdColumnHeightWhileCardsBuild();
        _render();
    }
    if (!ngFound.empty()) {
        // A batch correction found applied changed the order, as after its success.
        _changed =
            _changed || std::any_of(ngFound.begin(), ngFound.end(), [](const auto& found) { return found.applied; });
        // The lambda copies ngFound, since the snack bar may ask for the text after this coroutine
        // has ended.
        SnackBar::show(this, [ngFound] { return ngSettledText(ngFound); });
    }
}

// Keeps the column from shrinking while cards are built over several turns, as a shorter column
// would make the scroll area pull its position up. A column 2400 high keeps 2400 as its minimum
// until the feed is no longer filling, then goes back to 0. The height is taken only when no hold
// is in place, so the repeated calls keep the first value.
void JobDetailPage::_holdColumnHeightWhileCardsBuild()
{
    if (_column->minimumHeight() == 0) {
        _column->setMinimumHeight(_column->height());
    }
    // After the turn that builds the next cards.
    QTimer::singleShot(0, this, [this] {
        // The next check goes through a new timer, so the calls do not nest and the feed gets its
        // turn in between.
        if (_cardsFeed->filling()) {
            _holdColumnHeightWhileCardsBuild();
        } else {
            _column->setMinimumHeight(0);
        }
    });
}

void JobDetailPage::_popJobDetail()
{
    popPage(this, _changed);
}

bool JobDetailPage::_canEditJobStructure() const
{
    return _session.can(QStringLiteral("edit_job_structure"));
}

// This and _canUndoForceCloseJob share one right and take opposite states of the order, so at most
// one of the two buttons shows.
bool JobDetailPage::_canForceCloseJob() const
{
    return !_data.isJobForceClosed() && _session.can(QStringLiteral("force_close_job"));
}

bool JobDetailPage::_canUndoForceCloseJob() const
{
    return _data.isJobForceClosed() && _session.can(QStringLiteral("force_close_job"));
}

// Runs once, before the texts have loaded, so the buttons start without text and _render sets it.
// Buttons for which the session lacks the right are not made at all, and the other methods test
// their pointers before use.
void JobDetailPage::_buildColumn()
{
    auto* layout = static_cast<QVBoxLayout*>(_column->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    _errorLine = plainTextLabel(_column, 15, QFont::Bold, ThemeColor::errorText);
    revealWhenShown(_errorLine);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    _errorLine->hide();
    layout->addWidget(_errorLine);
    _infoCard = new JobDetailInfoCard(_data, _column);
    layout->addWidget(_infoCard);

    if (_canEditJobStructure()) {
        _editJobContentButton = fullWidthButton(_column, QString(), 52, "outlined");
        _editJobContentButton->setObjectName(QStringLiteral("editJobContentButton"));
        connect(_editJobContentButton, &QPushButton::clicked, this, [this] { fireAndForget(_editJobStructure()); });
        layout->addWidget(_editJobContentButton);
    }

    _progressHeading = plainTextLabel(_column, 20, QFont::Bold);
    _progressHeading->setObjectName(QStringLiteral("processProgressHeading"));
    layout->addSpacing(4);
    layout->addWidget(_progressHeading);

    _cardsFeed = new CardFeed(12, _column);
    _cardsFeed->setObjectName(QStringLiteral("processCards"));
    _cardsFeed->setCardsPerTurn(kCardsPerTurn);
    layout->addWidget(_cardsFeed);

    // Both buttons are made together, which is why _render tests only _forceCloseButton before
    // using either.
    if (_session.can(QStringLiteral("force_close_job"))) {
        layout->addSpacing(8);
        _forceCloseButton = fullWidthButton(_column, QString(), 52, "outlined");
        _forceCloseButton->setObjectName(QStringLiteral("forceCloseButton"));
        _forceCloseButton->setProperty("destructive", true);
        connect(_forceCloseButton, &QPushButton::clicked, this, [this] { fireAndForget(_forceCloseJob()); });
        layout->addWidget(_forceCloseButton);
        _undoForceCloseButton = fullWidthButton(_column, QString(), 52, "outlined");
        _undoForceCloseButton->setObjectName(QStringLiteral("undoForceCloseButton"));
        connect(_undoForceCloseButton, &QPushButton::clicked, this, [this] { fireAndForget(_undoForceCloseJob()); });
        layout->addWidget(_undoForceCloseButton);
    }
    auto* footer = new ErpNavFooter(NavStep::screen, _column);
    connect(footer, &ModuleNavigationFooter::previousPressed, this, &JobDetailPage::_popJobDetail);
    layout->addWidget(footer);
    // Takes up the spare height, also while _holdColumnHeightWhileCardsBuild keeps the column
    // taller than its content.
    layout->addStretch(1);
}

void JobDetailPage::_render()
{
    // The loading state shows only while there is no order yet; a later load leaves the old
    // content in view.
    const bool showProgress = _loading && !_data.job;
    // Index 1 is the scroll area that the constructor added behind the frame's own page.
    _body->setCurrentIndex(showProgress ? 0 : 1);
    if (showProgress) {
        return;
    }
    // Everything is updated where it stands, so the scroll position and open cards stay. The
    // column's own texts are set here too: the column is built before the texts have loaded.
    _progressHeading->setText(appText("process_progress"));
    if (_editJobContentButton) {
        _editJobContentButton->setText(QStringLiteral(u"✎ ") + appText("edit_job_content"));
    }
    if (_forceCloseButton) {
        _forceCloseButton->setText(QStringLiteral(u"✓ ") + appText("force_close_job"));
        _undoForceCloseButton->setText(appText("undo_force_close_job"));
    }
    _errorLine->setText(appText(_errorKey));
    _errorLine->setVisible(!_errorKey.isEmpty());
    _infoCard->setData(_data);
    _updateProcessCards();
    // A work order that could not be read, or was read only in part, offers nothing to act on.
    const bool hasJob = _data.job.has_value() && !_lastTakenReply.isEmpty();
    if (_editJobContentButton) {
        _editJobContentButton->setVisible(hasJob);
    }
    if (_forceCloseButton) {
        _forceCloseButton->setVisible(hasJob && _canForceCloseJob());
        _undoForceCloseButton->setVisible(hasJob && _canUndoForceCloseJob());
    }
    _showWriteBusy();
}

// Covers the cards that exist now. Cards built in later turns read _writeBusy themselves in
// _processCard.
void JobDetailPage::_showWriteBusy()
{
    for (QPushButton* button : {_forceCloseButton, _undoForceCloseButton, _editJobContentButton}) {
        if (button) {
            button->setEnabled(!_writeBusy);
        }
    }
    for (QWidget* card : _cardsFeed->cards()) {
        // The cast holds because cards enter the feed only through _processCard.
        static_cast<JobDetailProcessCard*>(card)->setWritesEnabled(!_writeBusy);
    }
}

// The feed and _data.processes run in parallel, so the card's present place gives the process. The
// result is null when the card is no longer in the feed or the list has become shorter. The shared
// pointer keeps the process alive for a coroutine that is still waiting when a reload replaces
// _data.
std::shared_ptr<const Json> JobDetailPage::_processOfCard(const JobDetailProcessCard* card) const
{
    const std::vector<QWidget*>& cards = _cardsFeed->cards();
    const auto at = std::find(cards.begin(), cards.end(), card);
    const auto index = size_t(at - cards.begin());
    if (at == cards.end() || index >= _data.processes.size()) {
        return nullptr;
    }
    return _data.processes[index];
}

JobDetailCardRights JobDetailPage::_cardRights() const
{
    JobDetailCardRights rights;
    rights.tempCloseProcess = _session.can(QStringLiteral("temp_close_process"));
    rights.editBatch = _session.can(QStringLiteral("edit_batch"));
    // One confirmation needs both the right to start and the right to complete a batch.
    rights.confirmMaterial =
        _session.can(QStringLiteral("start_batch")) && _session.can(QStringLiteral("complete_batch"));
    rights.editProductionQuantity = _session.can(QStringLiteral("edit_production_quantity"));
    return rights;
}

// Brings the built cards up to date and leaves the rest to the feed. With 8 processes and 5 cards
// built, cards 0 to 4 are handled here and 5 to 7 come later; if the list falls to 3 processes,
// only 0 to 2 are touched before the feed gets the new count.
void JobDetailPage::_updateProcessCards()
{
    const JobDetailCardRights rights = _cardRights();
    const qsizetype count = qsizetype(_data.processes.size());
    const qsizetype built = std::min(count, _cardsFeed->builtCount());
    for (qsizetype i = 0; i < built; ++i) {
        JobDetailProcessCardValues values =
            jobDetailProcessCardValues(_data, int(i), rights, _expandedProcessId, _expandedProductionStages);
        auto* card = static_cast<JobDetailProcessCard*>(_cardsFeed->card(i));
        // Read before values is moved away, as both branches below hand it over.
        const long long id = values.processId;
        // The card of the same process at the same place is kept, with its open state.
        if (card->values().processId == id) {
            card->update(std::move(values), _materialBusyProcessId == id);
        } else {
            _cardsFeed->replaceCard(i, _processCard(std::move(values)));
        }
    }
    // The cards not built yet come with the next turns, from the data as it is then.
    _cardsFeed->updateCards(count, [this](qsizetype index) {
        return _processCard(jobDetailProcessCardValues(_data, int(index), _cardRights(), _expandedProcessId,
                                                       _expandedProductionStages));
    });
}

// A card opens as the page remembers it, or by startsOpen when its process is new, and in both
// cases if it is the expanded process. The outcome is stored at once, so a later change of
// startsOpen no longer counts. If the user closes a card that started open, false is stored and a
// replacement card stays closed.
JobDetailProcessCard* JobDetailPage::_processCard(JobDetailProcessCardValues values)
{
    const long long id = values.processId;
    const bool open = _cardOpen.value(id, values.startsOpen) || (_expandedProcessId == id);
    _cardOpen.insert(id, open);
    auto* card = new JobDetailProcessCard(std::move(values), open, _cardRights().editBatch,
                                          _materialQtyInputs.value(id), _materialBusyProcessId == id);
    card->setWritesEnabled(!_writeBusy);
    connect(card, &JobDetailProcessCard::toggled, this, [this, id](bool isOpen) {
        _cardOpen.insert(id, isOpen);
        if (isOpen) {
            // Only the card opened last counts as expanded. Closing a different card therefore
            // leaves _expandedProcessId alone.
            _expandedProcessId = id;
        } else if (_expandedProcessId == id) {
            _expandedProcessId.reset();
        }
    });
    // Typed text is kept by process id, so a replaced card gets it back through its constructor.
    connect(card, &JobDetailProcessCard::materialTextChanged, this,
            [this, id](const QString& typed) { _materialQtyInputs.insert(id, typed); });
    // The process is looked up at the click and not captured here, because a kept card lives
    // through reloads that bring new data. The card pointer is valid in the lambda, as the card
    // itself sends the signal.
    connect(card, &JobDetailProcessCard::tempCloseRequested, this, [this, card] {
        if (std::shared_ptr<const Json> process = _processOfCard(card)) {
            fireAndForget(_tempCloseProcess(std::move(process)));
        }
    });
    connect(card, &JobDetailProcessCard::materialConfirmRequested, this, [this, card] {
        if (std::shared_ptr<const Json> process = _processOfCard(card)) {
            fireAndForget(_completeMaterialQty(std::move(process)));
        }
    });
    // The batch comes from the values the card holds at the click, and at() throws on an index
    // outside them.
    connect(card, &JobDetailProcessCard::editBatchRequested, this,
            [this, card](int batchIndex) { fireAndForget(_editBatch(card->values().batches.at(size_t(batchIndex)))); });
    connect(card, &JobDetailProcessCard::productionStageToggled, this, &JobDetailPage::_toggleProductionStage);
    connect(card, &JobDetailProcessCard::productionQtyEditRequested, this,
            [this](const Json& run) { fireAndForget(_openProductionQtyEdit(run)); });
    return card;
}

// remove() returns false when the number was not in the set, so a second press undoes the first.
// The runs are already in _data, so updating the cards is enough and no load is needed.
void JobDetailPage::_toggleProductionStage(long long stageNo)
{
    if (!_expandedProductionStages.remove(stageNo)) {
        _expandedProductionStages.insert(stageNo);
    }
    _updateProcessCards();
}

// The run comes by value because the signal's reference does not outlast the coroutine's first
// wait. Nothing opens without production data or while a correction is already open.
QCoro::Task<void> JobDetailPage::_openProductionQtyEdit(Json runJson)
{
    if (!_data.production || _qtyEditOpen) {
        co_return;
    }
    ProductionPayload payload;
    ProductionRunInfo run;
    try {
        // The user's own right decides, whatever the server's map said.
        Json production = *_data.production;
        // production is a copy, so the changes below do not reach _data. Setting a key needs an
        // object, so permissions of another kind are replaced by an empty one.
        Json permissions = jsonMember(production, "permissions");
        if (!permissions.is_object()) {
            permissions = Json::object();
        }
        permissions["edit_production_quantity"] = _session.can(QStringLiteral("edit_production_quantity"));
        production["permissions"] = std::move(permissions);
        // The correction names its work order; a production map sent without one belongs to
        // this detail's order.
        Json job = jsonMember(production, "job");
        if (!job.is_object()) {
            job = Json::object();
        }
        // Only gaps are filled: an order named in the production map keeps its control number and
        // drawing number.
        if (jsonText(job, "control_no").isEmpty()) {
            job["control_no"] = toStd(_controlNo);
        }
        if (jsonText(job, "drawing_no").isEmpty() && _data.job) {
            job["drawing_no"] = jsonMember(*_data.job, "drawing_no");
        }
        production["job"] = std::move(job);
        payload = ProductionPayload::fromJson(production);
        run = ProductionRunInfo::fromJson(runJson);
    } catch (const std::invalid_argument&) {
        // A production state the correction cannot read opens nothing.
        co_return;
    }
    // Set only after parsing has succeeded, so the early returns leave the flag alone. There is no
    // wait between the check at the top and this line, so a second click cannot come in between.
    BusyScope open(this, _qtyEditOpen);
    QPointer<JobDetailPage> self(this);
    auto api = std::make_shared<ProductionApi>(_session.cookie, _session.language);
    // Waits until the correction is done, so what follows runs after it.
    co_await productionQtyEditOpener()(this, std::move(api), std::move(payload), std::move(run));
    if (!self) {
        co_return;
    }
    // Released before the reload, so another correction can be opened while the reload still runs.
    open.release();
    // Set however the correction ended, as its result is not looked at here.
    _changed = true;
    // afterWrite makes a load that is already running read once more, so the page does not stay
    // with a reply from before the correction.
    co_await _loadJobDetail(false, true);
}
