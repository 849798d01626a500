/*
 * Shows one work order for off-line work in one of two scopes: its steps, the chosen step's
 * figures and the actions open on it. _build() creates the widgets once; _load() fetches the order
 * and fills _job, _processes, _currentProcess and _activeBatch, and _render() derives all
 * visibility from them. Tapping a tile goes through _selectProcess(), which works on the data
 * already loaded. A one-second timer refreshes only the elapsed time. Since the coroutines can
 * outlive the page, they hold a QPointer to it and test that after waiting.
 */
#include "ui/field_work/offline_work_page.h"

#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/field_work/offline_process_rules.h"
#include "core/field_work/offline_work_order.h"
#include "core/jobs/work_order_ng_read.h"
#include "core/l10n/app_text.h"
#include "ui/field_work/offline_process_tile.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// One fixed width for the labels lines the values of all information rows up in a column.
constexpr int kInfoLabelWidth = 110;

// A rounded card of one fill whose content the caller lays out.
QFrame* filledCard(QWidget* parent, const char* name, const QColor& fill, const QColor& outline)
{
    auto* card = new RoundedPanel(fill, outline, 10, parent);
    card->setObjectName(QLatin1String(name));
    return card;
}

// A card holding one text; the label is returned.
PlainTextLabel* textCard(QFrame* card, int pixelSize, const QColor& color)
{
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    PlainTextLabel* label = plainTextLabel(card, pixelSize, QFont::Normal, color);
    layout->addWidget(label, 1);
    return label;
}

} // namespace

// The texts _load() asks for before it renders. A key newly used on this screen has to be added
// here as well, or it is not part of that request.
const QStringList& OfflineWorkPage::textKeys()
{
    static const QStringList keys =
        QStringList{
            QStringLiteral("prod_ask_has_ng"),
            QStringLiteral("prod_ask_has_ng_hint"),
            QStringLiteral("prod_no_ng"),
            QStringLiteral("prod_has_ng"),
            QStringLiteral("system_connection_failed"),
            QStringLiteral("temp_close_process"),
            QStringLiteral("temp_close_process_confirm"),
            QStringLiteral("temp_close_process_success"),
            QStringLiteral("temp_close_process_failed"),
            QStringLiteral("force_close_job"),
            QStringLiteral("confirm_force_close_job"),
            QStringLiteral("force_close_success"),
            QStringLiteral("force_close_failed"),
            QStringLiteral("offline_process_sequence"),
            QStringLiteral("waiting_previous_process"),
            QStringLiteral("process_requires_area1_entry"),
            QStringLiteral("process_requires_area2_entry"),
            // The cancel of the closing questions, whose other texts are the language's too.
            QStringLiteral("dialog_cancel"),
            // An NG count above the batch's pieces, or no count, refused before it is sent.
            QStringLiteral("ng_exceeds_processed"),
            QStringLiteral("setup_ng_qty_invalid"),
            // The screen's own words.
            QStringLiteral("offline_work_title_area2"),
            QStringLiteral("offline_work_title_area1"),
            QStringLiteral("offline_work_banner_area2"),
            QStringLiteral("offline_work_banner_area1"),
            QStringLiteral("offline_work_outside_area2"),
            QStringLiteral("offline_work_outside_area1"),
            QStringLiteral("offline_work_note_area2"),
            QStringLiteral("offline_work_note_area1"),
            QStringLiteral("offline_work_all_done"),
            QStringLiteral("offline_work_batch_qty"),
            QStringLiteral("offline_work_max_qty_hint"),
            QStringLiteral("offline_work_confirm_material"),
            QStringLiteral("offline_work_start"),
            QStringLiteral("offline_work_finish"),
            QStringLiteral("offline_work_row_control_no"),
            QStringLiteral("offline_work_row_drawing_no"),
            QStringLiteral("offline_work_row_job_qty"),
            QStringLiteral("offline_work_row_current_process"),
            QStringLiteral("offline_work_row_processed"),
            QStringLiteral("offline_work_row_available"),
            QStringLiteral("offline_work_row_batch_qty"),
            QStringLiteral("offline_work_row_operator"),
            QStringLiteral("offline_work_row_started_at"),
            QStringLiteral("offline_work_row_elapsed"),
            QStringLiteral("offline_work_qty_positive"),
            QStringLiteral("offline_work_qty_over"),
            QStringLiteral("offline_work_material_failed"),
            QStringLiteral("offline_work_start_failed"),
            QStringLiteral("offline_work_finish_failed"),
            QStringLiteral("offline_work_batch_done"),
            QStringLiteral("offline_work_batch_end_named"),
            QStringLiteral("offline_work_tile_progress"),
            QStringLiteral("ng_count_title"),
            QStringLiteral("ng_count_label"),
            QStringLiteral("ng_count_confirm"),
        }
        + ngEntrySettledTextKeys(); // what a read found of an NG entry lost before
    // The list is built once, on the first call, and then shared by every page.
    return keys;
}

// The widgets must exist before _render() and the timer use them, so _build() comes first. The
// load starts last; its first part runs right away, up to the first wait.
OfflineWorkPage::OfflineWorkPage(QString controlNo, const Session& session, ProcessWorkScope scope, QWidget* parent)
    : QWidget(parent)
    , _controlNo(std::move(controlNo))
    , _session(session)
    , _scope(scope)
    , _clockTime(Clock::instance().now())
{
    setObjectName(QStringLiteral("offlineWorkPage"));
    _build();
    _clockTimer = new QTimer(this);
    _clockTimer->setInterval(1000);
    connect(_clockTimer, &QTimer::timeout, this, &OfflineWorkPage::_tick);
    _clockTimer->start();
    _render();
    fireAndForget(_load());
}

// Creates every widget once; later changes only set texts and visibility, apart from the tiles and
// the information rows, which are rebuilt. The cards that exclude each other are all created here
// and shown by _render().
void OfflineWorkPage::_build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The desktop's pull-to-refresh: the bar's refresh button and F5.
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QFrame* banner = filledCard(column, "scopeBanner", ThemeColor::badgeFill, ThemeColor::badgeFill);
    _bannerText = textCard(banner, 16, ThemeColor::badgeText);
    _bannerText->setObjectName(QStringLiteral("scopeBannerText"));
    _bannerText->setAlignment(Qt::AlignCenter);
    QFont bold = _bannerText->font();
    bold.setBold(true);
    _bannerText->setFont(bold);
    layout->addWidget(banner);

    // Progress view, error card and content share the same place in the column; _render() shows at
    // most one of them.
    _progress = pageProgressView(column);
    _progress->setMinimumHeight(120);
    layout->addWidget(_progress);

    _errorCard = filledCard(column, "errorCard", ThemeColor::warningFill, ThemeColor::warning);
    _errorLabel = textCard(_errorCard, 18, ThemeColor::warningText);
    _errorLabel->setObjectName(QStringLiteral("errorText"));
    layout->addWidget(_errorCard);

    _content = new QWidget(column);
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    _sequenceHeading = plainTextLabel(_content, 18, QFont::Bold);
    _sequenceHeading->setObjectName(QStringLiteral("sequenceHeading"));
    content->addWidget(_sequenceHeading);
    // Left empty here: _renderTiles() fills it, and empties it again on each render.
    _tilesLayout = new QVBoxLayout;
    _tilesLayout->setSpacing(8);
    content->addLayout(_tilesLayout);

    QFrame* info = filledCard(_content, "infoCard", ThemeColor::cardFill, ThemeColor::cardOutline);
    _infoLayout = new QVBoxLayout(info);
    _infoLayout->setContentsMargins(16, 14, 16, 14);
    _infoLayout->setSpacing(6);
    content->addWidget(info);

    _outsideCard = filledCard(_content, "outsideScopeCard", ThemeColor::warningFill, ThemeColor::warning);
    _outsideText = textCard(_outsideCard, 16, ThemeColor::warningText);
    content->addWidget(_outsideCard);

    _waitingCard = filledCard(_content, "waitingCard", ThemeColor::panelFill, ThemeColor::cardOutline);
    auto* waiting = new QHBoxLayout(_waitingCard);
    waiting->setContentsMargins(16, 14, 16, 14);
    auto* lock = new QLabel(_waitingCard);
    lock->setPixmap(toolkitIcon(ToolkitIcon::Lock, ThemeColor::mutedText).pixmap(22, 22));
    waiting->addWidget(lock);
    _waitingLabel = plainTextLabel(_waitingCard, 16, QFont::Normal, ThemeColor::mutedText);
    waiting->addWidget(_waitingLabel, 1);
    content->addWidget(_waitingCard);

    _quantityBlock = new QWidget(_content);
    auto* quantity = new QVBoxLayout(_quantityBlock);
    quantity->setContentsMargins(0, 0, 0, 0);
    quantity->setSpacing(6);
    _quantityLabel = plainTextLabel(_quantityBlock, 15, QFont::Bold);
    quantity->addWidget(_quantityLabel);
    _quantityField = new QLineEdit(_quantityBlock);
    _quantityField->setObjectName(QStringLiteral("quantityField"));
    // Only a hint to on-screen keyboards; it does not keep other characters out, so the field's
    // text still has to be checked when it is read.
    _quantityField->setInputMethodHints(Qt::ImhDigitsOnly);
    _quantityField->setMinimumHeight(44);
    quantity->addWidget(_quantityField);
    _quantityHint = plainTextLabel(_quantityBlock, 13, QFont::Normal, ThemeColor::mutedText);
    _quantityHint->setObjectName(QStringLiteral("quantityHint"));
    quantity->addWidget(_quantityHint);
    _startButton = fullWidthButton(_quantityBlock, QString(), 52, "filled");
    _startButton->setObjectName(QStringLiteral("startButton"));
    connect(_startButton, &QPushButton::clicked, this, [this] { fireAndForget(_start()); });
    // Enter goes through the button's click(), which does nothing while the button is disabled. So
    // the _busy lock also holds for the keyboard.
    connect(_quantityField, &QLineEdit::returnPressed, _startButton, &QPushButton::click);
    quantity->addWidget(_startButton);
    content->addWidget(_quantityBlock);

    _finishButton = fullWidthButton(_content, QString(), 52, "filled");
    _finishButton->setObjectName(QStringLiteral("finishButton"));
    connect(_finishButton, &QPushButton::clicked, this, [this] { fireAndForget(_finish()); });
    content->addWidget(_finishButton);

    _tempCloseButton = fullWidthButton(_content, QString(), 52, "outlined");
    _tempCloseButton->setObjectName(QStringLiteral("tempCloseButton"));
    _tempCloseButton->setProperty("destructive", true);
    connect(_tempCloseButton, &QPushButton::clicked, this, [this] { fireAndForget(_tempClose()); });
    content->addWidget(_tempCloseButton);
    _forceCloseButton = fullWidthButton(_content, QString(), 52);
    _forceCloseButton->setObjectName(QStringLiteral("forceCloseButton"));
    // The stylesheet needs its own disabled rule, because the fixed red background would otherwise
    // hide that the button is locked.
    _forceCloseButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 6px; }"
                                                    "QPushButton:disabled { background: %2; }")
                                         .arg(ThemeColor::danger.name(), ThemeColor::disabledFill.name()));
    connect(_forceCloseButton, &QPushButton::clicked, this, [this] { fireAndForget(_forceClose()); });
    content->addWidget(_forceCloseButton);
    layout->addWidget(_content);

    _noteText = plainTextLabel(column, 13, QFont::Normal, ThemeColor::mutedText, Qt::AlignCenter);
    _noteText->setObjectName(QStringLiteral("scopeNote"));
    layout->addWidget(_noteText);
    layout->addWidget(new ErpNavFooter(NavStep::standard, column));
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);
    // Sets the texts that are available now; _load() sets them again once the language's texts
    // have arrived.
    _renderFixedTexts();
}

// The texts that depend on the scope and language but not on the order. Kept apart from _render()
// because they change only when texts are loaded.
void OfflineWorkPage::_renderFixedTexts()
{
    const bool area2 = _scope == ProcessWorkScope::area2Offline;
    _title->setText(appText(area2 ? "offline_work_title_area2" : "offline_work_title_area1"));
    _bannerText->setText(appText(area2 ? "offline_work_banner_area2" : "offline_work_banner_area1"));
    _outsideText->setText(appText(area2 ? "offline_work_outside_area2" : "offline_work_outside_area1"));
    _noteText->setText(appText(area2 ? "offline_work_note_area2" : "offline_work_note_area1"));
    _quantityLabel->setText(appText("offline_work_batch_qty"));
    _finishButton->setText(appText("offline_work_finish"));
}

bool OfflineWorkPage::_hasJobPermission(const QString& key) const
{
    return _session.can(key);
}

bool OfflineWorkPage::_belongsToScope(const Json& process) const
{
    return belongsToScope(process, _scope);
}

// Runs every second but works only while a batch is active. It changes the one label directly
// instead of calling _render(), which would rebuild all tiles and rows each second. The time is
// kept in _clockTime so that _renderInfo() counts from the same moment.
void OfflineWorkPage::_tick()
{
    if (!_activeBatch) {
        return;
    }
    _clockTime = Clock::instance().now();
    // Null until _renderInfo() has made the row for a running batch.
    if (_elapsedValue) {
        _elapsedValue->setText(formatOfflineDuration(offlineElapsed(_activeBatch, _clockTime)));
    }
}

// Loads the texts, then the order, and replaces the page's data only if the answer is still
// wanted. It runs at the start and on each refresh, and several loads may overlap. The previous
// order's data stays in the members until a new one has been read.
QCoro::Task<void> OfflineWorkPage::_load()
{
    QPointer<OfflineWorkPage> self(this);
    co_await AppText::load(_session.language, textKeys() + ErpNavFooter::textKeys());
    if (!self) {
        co_return;
    }
    // The footer was built before its texts were loaded, so it has to be told to set them again.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
    _renderFixedTexts();
    // Numbers this load. If a refresh starts load 2 while load 1 is waiting, load 1 finds 1
    // against 2 when it returns and leaves without touching the page; load 2 then ends the
    // progress view.
    const int generation = ++_loadGeneration;
    _loading = true;
    _errorText.clear();
    _render();
    std::optional<OfflineWorkOrder> order;
    // What the read found of the order's NG writes of unknown outcome, from its records.
    std::vector<SettledNgWrite> ngFound;
    try {
        const WorkOrderNgRead ngRead(_controlNo);
        const HttpReply reply = co_await fetchOfflineJobDetail(_controlNo, _session.language, _session.cookie);
        if (self) {
            // Set before the NG records are settled: should settle() throw, the order has been
            // read and is still shown, just without the message about lost entries.
            order = OfflineWorkOrder::fromReply(reply);
            ngFound = co_await ngRead.settle(reply, self.data());
        }
    } catch (const std::exception&) {
        // No reply in time, no connection, a body that is no JSON, or a refusal: the reply's
        // message is not shown.
    }
    // Has to come before any member is changed. A late, older answer would otherwise overwrite
    // newer data and hide the progress view too early.
    if (!self || generation != _loadGeneration) {
        co_return;
    }
    _loading = false;
    // The error text hides the content, so figures from an earlier load are not shown as if they
    // were current.
    if (!order) {
        _errorText = appText("system_connection_failed");
        _render();
        co_return;
    }
    std::optional<Json> current;
    // A refresh keeps the user's step by looking its id up in the new data. If the step is gone,
    // or none was chosen, the first selectable step of the scope is taken.
    if (_selectedProcessId) {
        current = order->processWithId(*_selectedProcessId);
    }
    if (!current) {
        current = order->firstSelectableProcess(_scope);
    }
    // The lookups above read from the order, so they must be finished before its parts are moved
    // out.
    _job = std::move(order->job);
    _processes = std::move(order->processes);
    _currentProcess = current;
    // Batch and selected id are both derived from the same step, so the three always agree;
    // without a step all are empty.
    _activeBatch = current ? offlineActiveBatch(*current) : std::nullopt;
    _selectedProcessId = current ? jsonIntOpt(*current, "id") : std::nullopt;
    // No step left to select is reported through the error card, which also hides the content.
    if (!current) {
        _errorText = appText("offline_work_all_done");
    }
    // With a batch running the quantity field is hidden and left alone. Otherwise a reload
    // replaces what was typed with the quantity now available.
    if (!_activeBatch) {
        _fillQuantity(current);
    }
    _render();
    if (!ngFound.empty()) {
        // Captured by value, because the words may be asked for after this coroutine has ended.
        SnackBar::show(this, [ngFound] { return ngSettledText(ngFound); });
    }
}

// Switches to a tapped step without a new request. Rendering comes last, since it clears the
// tiles, among them the tapped one whose handler holds the process passed in; nothing may be read
// from that process afterwards.
void OfflineWorkPage::_selectProcess(const Json& process)
{
    _selectedProcessId = jsonInt(process, "id");
    _currentProcess = process;
    _activeBatch = offlineActiveBatch(process);
    _fillQuantity(process);
    _errorText.clear();
    _render();
}

// Suggests the whole available quantity: 25 available gives "25". With no step or nothing
// available the field is emptied, so no 0 stands there as a proposal.
void OfflineWorkPage::_fillQuantity(const std::optional<Json>& process)
{
    const long long available = process ? offlineAvailableQty(*process) : 0;
    _quantityField->setText(available >= 1 ? QString::number(available) : QString());
}

// Brings every widget in line with the members and can be called at any time. Whoever changes
// _loading, _errorText, _busy, the step or its batch has to call it, as nothing else updates the
// visibility.
void OfflineWorkPage::_render()
{
    const bool showContent = !_loading && _errorText.isEmpty() && _currentProcess;
    _progress->setVisible(_loading);
    _errorCard->setVisible(!_loading && !_errorText.isEmpty());
    _errorLabel->setText(_errorText);
    _content->setVisible(showContent);
    // Stops before _currentProcess is dereferenced here and in _renderInfo(). The hidden content
    // keeps its old widgets until the next full render.
    if (!showContent) {
        return;
    }
    _renderTiles();
    _renderInfo();

    const Json& process = *_currentProcess;
    const bool inScope = _belongsToScope(process);
    const long long available = offlineAvailableQty(process);
    _outsideCard->setVisible(!inScope);
    // For the chosen step exactly one of four parts shows: the outside card if it is out of scope,
    // the finish button if a batch runs, the waiting card with nothing available, else the
    // quantity block. An in-scope step with 0 available and no batch waits; with 5 available it
    // offers the field and the start button.
    _waitingCard->setVisible(inScope && !_activeBatch && available < 1);
    _waitingLabel->setText(appText("waiting_previous_process"));
    _quantityBlock->setVisible(inScope && !_activeBatch && available >= 1);
    // The limit in the hint is the same available quantity that _fillQuantity() proposes.
    _quantityHint->setText(
        appText("offline_work_max_qty_hint").replace(QStringLiteral("{n}"), QString::number(available)));
    // The same button starts every kind of step; for a material step only its wording changes to a
    // confirmation.
    _startButton->setText(
        appText(isMaterialWorkProcess(process) ? "offline_work_confirm_material" : "offline_work_start"));
    _startButton->setEnabled(!_busy);
    _finishButton->setVisible(inScope && _activeBatch);
    _finishButton->setEnabled(!_busy);

    // Closing is for area 1 only, and only on a step of its scope.
    const bool closes = _scope == ProcessWorkScope::area1Other && inScope;
    // Without the permission the button is hidden, not just disabled.
    _tempCloseButton->setVisible(closes && _hasJobPermission(QStringLiteral("temp_close_process")));
    _tempCloseButton->setText(shownText(appText("temp_close_process")));
    // A step cannot be closed for now while its batch is running, whereas the force close below is
    // only held back by _busy.
    _tempCloseButton->setEnabled(!_busy && !_activeBatch);
    _forceCloseButton->setVisible(closes && _hasJobPermission(QStringLiteral("force_close_job")));
    _forceCloseButton->setText(shownText(appText("force_close_job")));
    _forceCloseButton->setEnabled(!_busy);
}

// Rebuilds the whole list, because a tile takes its look at construction and a new selection
// changes two of them.
void OfflineWorkPage::_renderTiles()
{
    clearRebuiltLayout(_tilesLayout);
    _sequenceHeading->setText(appText("offline_process_sequence"));
    _sequenceHeading->setVisible(!_processes.empty());
    for (const Json& process : _processes) {
        auto* tile = new OfflineProcessTile(offlineProcessTileValues(process, _scope, _selectedProcessId), _content);
        // The handler holds its own copy of the process, so it does not depend on _processes,
        // which the next load replaces.
        connect(tile, &OfflineProcessTile::tapped, this, [this, process] { _selectProcess(process); });
        _tilesLayout->addWidget(tile);
    }
}

// Adds one label and value line to the information card. The optional out pointer receives the
// value label for later updates; it is valid only until the rows are next cleared.
void OfflineWorkPage::_row(const QString& label, const QString& value, PlainTextLabel** valueLabel)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    PlainTextLabel* name = plainTextLabel(line, 15, QFont::Normal, ThemeColor::mutedText);
    name->setFixedWidth(kInfoLabelWidth);
    name->setText(label);
    layout->addWidget(name);
    PlainTextLabel* shown = plainTextLabel(line, 15, QFont::Bold);
    shown->setObjectName(QStringLiteral("infoValue"));
    shown->setText(value);
    layout->addWidget(shown, 1);
    // The line is created without a parent; adding it to the layout hands it to the card.
    _infoLayout->addWidget(line);
    if (valueLabel) {
        *valueLabel = shown;
    }
}

// Rebuilds the rows for the current step, which must be set. The batch rows are added only while a
// batch is active.
void OfflineWorkPage::_renderInfo()
{
    clearRebuiltLayout(_infoLayout);
    // The label it pointed to has just been cleared with the rows. Left as it was, _tick() would
    // write to a dead widget whenever no new elapsed row is made.
    _elapsedValue = nullptr;
    const Json& process = *_currentProcess;
    const QString pcs = QStringLiteral(" PCS");
    const QString label = jsonText(process, "process_label");
    // The number the page was opened with stands in when the order's record does not carry one.
    _row(appText("offline_work_row_control_no"), jsonTextOpt(_job, "control_no").value_or(_controlNo));
    _row(appText("offline_work_row_drawing_no"), jsonText(_job, "drawing_no"));
    _row(appText("offline_work_row_job_qty"), jsonTextOpt(_job, "quantity").value_or(QStringLiteral("0")) + pcs);
    _row(appText("offline_work_row_current_process"), label.isEmpty() ? jsonText(process, "process_name") : label);
    _row(appText("offline_work_row_processed"), QString::number(offlineProcessedQty(process)) + pcs);
    _row(appText("offline_work_row_available"), QString::number(offlineAvailableQty(process)) + pcs);
    if (_activeBatch) {
        // A missing planned quantity is shown as "0 PCS" instead of an empty value before the
        // unit.
        _row(appText("offline_work_row_batch_qty"),
             jsonTextOpt(*_activeBatch, "planned_qty").value_or(QStringLiteral("0")) + pcs);
        _row(appText("offline_work_row_operator"), jsonText(*_activeBatch, "started_by"));
        _row(appText("offline_work_row_started_at"), jsonText(*_activeBatch, "started_at"));
        // The label is handed to _elapsedValue, which lets _tick() go on counting in this row
        // without another render.
        _row(appText("offline_work_row_elapsed"), formatOfflineDuration(offlineElapsed(_activeBatch, _clockTime)),
             &_elapsedValue);
    }
}
