/*
 * Shows one work order from a single copy of the server's answer, _payload, and redraws from it
 * after each change. Selecting a stage shows its operating section, and opens the run screen at
 * once if a run is active. Reading the order, starting a run, recovering a start and editing a
 * quantity each replace _payload as a whole, so pointers to its stages do not survive a co_await;
 * the methods carry the stage number across and look the stage up again. _busy covers a start and
 * _reading a read of the order, and both hold back a new start. Coroutines keep a QPointer to the
 * page, since it can be closed while they wait.
 */
#include "ui/production/production_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/ng_reason_totals.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/l10n/labelled_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_stage_status.h"
#include "core/setup/setup_stage_of_text.h"
#include "ui/exception/ng_reason_summary.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/module_home/module_screen_column.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_qty_edit_page.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/production/production_screen_openers.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/next_frame.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The label is named, added at the end of the layout and returned, so that a caller can either
// keep it for later renders or set its text at once.
PlainTextLabel* addLine(QWidget* parent, QVBoxLayout* layout, const QString& name, int size,
                        QFont::Weight weight = QFont::Normal, const QColor& color = {})
{
    PlainTextLabel* label = plainTextLabel(parent, size, weight, color);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

QString machineOf(const ProductionStageInfo& stage)
{
    return machineDisplayName(stage.machineNo, std::nullopt, stage.machineLabel);
}

QString pieceLine(const ProductionStageInfo& stage)
{
    // A piece time below 1 counts as not recorded: the line then says so instead of showing 0
    // seconds.
    if (stage.pieceSeconds < 1) {
        return appText("production_piece_time_missing");
    }
    return labelledText("prod_piece_time_short", QString::number(stage.pieceSeconds)) + QLatin1Char(' ')
        + appText("prod_seconds_unit");
}

QString startedLine(const ProductionStageInfo& stage)
{
    // A missing start time leaves just the person's name after the label.
    return labelledText("prod_started_by",
                        stage.startedAt.value_or(QString()) + QLatin1Char(' ')
                            + recordedPersonName(stage.startedByName));
}

QString completedLine(const ProductionStageInfo& stage)
{
    const QString at = stage.completedAt.value_or(QString());
    // The status goes before the time: a stage in progress reads as not completed even if it
    // carries a completion time from before.
    if (stage.productionStatus == QLatin1String("in_progress") || at.isEmpty()) {
        return labelledText("prod_completed_by", appText("prod_not_completed"));
    }
    return labelledText("prod_completed_by", at + QLatin1Char(' ') + recordedPersonName(stage.completedByName));
}

// The figures every stage shows, in the card and in the operating section.
QStringList quantityLines(const ProductionStageInfo& stage)
{
    return {labelledText("prod_good", QString::number(stage.goodQty)),
            labelledText("prod_ng", QString::number(stage.ngQty)),
            labelledText("prod_available", QString::number(stage.availableQty)), startedLine(stage),
            completedLine(stage)};
}

// The card look: the selected stage filled and framed in the primary colour.
void styleCard(TappableCard* card, bool selected)
{
    // The frame width changes along with the colours, from 1 to 3, so that the selection does not
    // rest on colour alone.
    const QColor primary = QColor::fromRgb(kThemeSeedColor);
    card->setColors(selected ? ThemeColor::badgeFill : ThemeColor::cardFill,
                    selected ? primary : ThemeColor::cardOutline, selected ? 3 : 1);
}

} // namespace

ProductionJobPage::ProductionJobPage(const ProductionApi& api, ProductionPayload payload,
                                     std::optional<QString> machineCode, QString backTarget, bool autoOpen,
                                     const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
    , _machineCode(std::move(machineCode))
    , _backTarget(std::move(backTarget))
    , _autoOpen(autoOpen)

    , _session(session)
{
    setObjectName(QStringLiteral("productionJobPage"));
    const ModuleScreenColumn frame = startModuleScreenColumn(this);
    _bar = frame.bar;
    QVBoxLayout* layout = frame.layout;
    QWidget* column = layout->parentWidget();
    _banner = new MachineFaultBanner(column);
    layout->addWidget(_banner);
    _drawingLine = addLine(column, layout, QStringLiteral("drawingLine"), 22, QFont::Bold);
    _quantityLine = addLine(column, layout, QStringLiteral("quantityLine"), 16);
    _processLine = addLine(column, layout, QStringLiteral("processLine"), 16);
    _totalLine = addLine(column, layout, QStringLiteral("totalLine"), 16);
    _stagesNotice = addLine(column, layout, QStringLiteral("stagesNotice"), 14, QFont::Normal, ThemeColor::mutedText);

    // The stage cards get a container of their own, because _renderStages empties this layout on
    // each render and must not touch the lines around it.
    auto* stages = new QWidget(column);
    _stages = new QVBoxLayout(stages);
    _stages->setContentsMargins(0, 8, 0, 8);
    _stages->setSpacing(10);
    layout->addWidget(stages);

    _operating = new QWidget(column);
    auto* operating = new QVBoxLayout(_operating);
    operating->setContentsMargins(0, 8, 0, 0);
    operating->setSpacing(8);
    // Only these lines are rebuilt on a render. The buttons and the start form stand outside this
    // container and live as long as the page, so text typed into the form survives a redraw.
    auto* lines = new QWidget(_operating);
    _operatingLines = new QVBoxLayout(lines);
    _operatingLines->setContentsMargins(0, 0, 0, 0);
    _operatingLines->setSpacing(6);
    operating->addWidget(lines);
    _continueButton = fullWidthButton(_operating, QString(), 48, "filled");
    _continueButton->setObjectName(QStringLiteral("continueButton"));
    connect(_continueButton, &QPushButton::clicked, this, [this] {
        // The selection is read at the time of the click, since the one button serves whichever
        // stage is selected.
        if (_selectedStageNo) {
            fireAndForget(_openStageSession(*_selectedStageNo));
        }
    });
    operating->addWidget(_continueButton);
    _operatingNote =
        addLine(_operating, operating, QStringLiteral("operatingNote"), 15, QFont::Bold, ThemeColor::warningText);

    _startForm = new QWidget(_operating);
    _startForm->setObjectName(QStringLiteral("startForm"));
    auto* form = new QVBoxLayout(_startForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    _formPieceLine = addLine(_startForm, form, QStringLiteral("formPieceLine"), 15);
    const auto addQtyField = [&](const char* name) {
        auto* field = new LabeledTextField(_startForm);
        field->setObjectName(QString::fromLatin1(name));
        // This is a hint to an on-screen keyboard and filters nothing, so _start turns the text
        // into a number with productionQtyFieldValue.
        field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
        form->addWidget(field);
        return field;
    };
    _moldField = addQtyField("moldField");
    _moldField->setText(QStringLiteral("1"));
    _plannedField = addQtyField("plannedField");
    _startButton = fullWidthButton(_startForm, QString(), 48, "filled");
    _startButton->setObjectName(QStringLiteral("startButton"));
    connect(_startButton, &QPushButton::clicked, this, [this] { fireAndForget(_start()); });
    form->addWidget(_startButton);
    _startFaultNote =
        addLine(_startForm, form, QStringLiteral("startFaultNote"), 14, QFont::Normal, ThemeColor::errorText);
    operating->addWidget(_startForm);
    layout->addWidget(_operating);

    _footer = endModuleScreenColumn(this, layout, _backTarget);

    // Needs the widgets above, the footer included, because _render uses them without null checks.
    // The texts may not be loaded yet; _loadTexts renders again once they are.
    _render();
    fireAndForget(_loadTexts());
    fireAndForget(_autoOpenIfNeeded());
}

long long ProductionJobPage::_totalStages() const
{
    // Without a total from the server, the number of listed stages stands in: three stages and no
    // total give 3.
    return _payload.totalStages.value_or(static_cast<long long>(_payload.stages.size()));
}

// Returns null for no number or an unknown one. The pointer leads into _payload.stages and is
// valid only until _payload is replaced, so it must not be used after a co_await.
const ProductionStageInfo* ProductionJobPage::_stageByNo(std::optional<long long> stageNo) const
{
    if (!stageNo) {
        return nullptr;
    }
    for (const ProductionStageInfo& stage : _payload.stages) {
        if (stage.stageNo == *stageNo) {
            return &stage;
        }
    }
    return nullptr;
}

QCoro::Task<void> ProductionJobPage::_loadTexts()
{
    QPointer<ProductionJobPage> self(this);
    co_await AppText::load(_api.language(), productionTextKeys());
    if (self) {
        _render();
    }
}

// Waits a frame first, so that the page can be shown before a run screen opens on top of it. The
// search looks for an active run in one pass and for a startable stage in a second, and selects
// nothing if both fail.
QCoro::Task<void> ProductionJobPage::_autoOpenIfNeeded()
{
    QPointer<ProductionJobPage> self(this);
    co_await afterNextFrame(this);
    if (!self || !_autoOpen) {
        co_return;
    }
    const QString machine = _machineCode.value_or(QString()).trimmed();
    const ProductionStageInfo* found = nullptr;
    for (const ProductionStageInfo& stage : _payload.stages) {
        // An empty machine code matches any stage. Otherwise either the stage's machine or the
        // run's own may match, as the two are recorded separately.
        if (stage.activeRun
            && (machine.isEmpty() || sameMachine(stage.machineNo, machine)
                || sameMachine(stage.activeRun->machineNo, machine))) {
            found = &stage;
            break;
        }
    }
    // A separate pass lets a running stage win over an earlier startable one: if stage 1 can start
    // and stage 2 has a run, both on the scanned machine, stage 2 is selected.
    if (!found) {
        for (const ProductionStageInfo& stage : _payload.stages) {
            if (stage.canStart && (machine.isEmpty() || sameMachine(stage.machineNo, machine))) {
                found = &stage;
                break;
            }
        }
    }
    if (found) {
        _selectStage(*found);
    }
}

// Resets the start form for the new stage, redraws, and goes straight on to the run screen if the
// stage has an active run. Tapping the selected stage again resets what was typed as well.
void ProductionJobPage::_selectStage(const ProductionStageInfo& stage)
{
    const long long stageNo = stage.stageNo;
    const bool running = stage.activeRun.has_value();
    _selectedStageNo = stageNo;
    _moldField->setText(QStringLiteral("1"));
    // Offers the whole available quantity as the plan: 40 available fills in "40", while 0 leaves
    // the field empty.
    _plannedField->setText(stage.availableQty >= 1 ? QString::number(stage.availableQty) : QString());
    _render();
    if (running) {
        fireAndForget(_openStageSession(stageNo));
    }
}

QCoro::Task<void> ProductionJobPage::_openStageSession(long long stageNo)
{
    // The request is parked rather than dropped, and _readOrder takes it up when it ends. A second
    // request during the same read replaces the first.
    if (_reading) {
        // Opened with the order the read gives.
        _openAfterRead = stageNo;
        co_return;
    }
    const ProductionStageInfo* stage = _stageByNo(stageNo);
    // The stage is looked up anew, because the order may have changed since the request. A run
    // without a positive id is not opened.
    if (!stage || !stage->activeRun || stage->activeRun->id <= 0) {
        co_return;
    }
    QPointer<ProductionJobPage> self(this);
    co_await productionRunScreenOpener()(this, _api, _payload, stageNo, _backTarget, _session);
    if (self) {
        co_await _readOrder();
    }
}

// One call does the reading for all that ask meanwhile: a call during a read sets
// _readAfterRunning and returns, and the running one goes round again. A failed read leaves the
// order shown as it was and puts up a message. At the end a parked request for a run screen is
// carried out.
QCoro::Task<void> ProductionJobPage::_readOrder()
{
    if (_reading) {
        _readAfterRunning = true;
        co_return;
    }
    QPointer<ProductionJobPage> self(this);
    BusyScope reading(this, _reading);
    // Redraws with _reading set, which disables the start button until the answer is in.
    _render();
    do {
        // Cleared before the request goes out, so that a call arriving during it is noticed by the
        // loop condition. However many arrive, they cost one more read.
        _readAfterRunning = false;
        try {
            // The answer goes into a local first: the page may have been closed meanwhile, and its
            // _payload with it.
            ProductionPayload payload = co_await _api.lookup(_payload.job.controlNo);
            if (!self) {
                co_return;
            }
            _payload = std::move(payload);
        } catch (const ProductionApiException& error) {
            // The read may fail before the screen's texts have come.
            if (self) {
                SnackBar::show(this, [key = error.messageKey] { return appText(key); });
            }
        } catch (const std::exception&) {
            // The order shown may be old: the failure says so.
            if (self) {
                SnackBar::show(this, [] { return appText("system_connection_failed"); });
            }
        }
        if (!self) {
            co_return;
        }
    } while (_readAfterRunning);
    // The flag has to fall before the redraw, which would otherwise leave the start button
    // disabled, and before the parked request, which would only be parked again.
    reading.release();
    _render();
    // The exchange empties the slot as it reads it, so that the read after that run screen closes
    // does not open the same one again.
    if (const std::optional<long long> stageNo = std::exchange(_openAfterRead, std::nullopt)) {
        fireAndForget(_openStageSession(*stageNo));
    }
}

// Sends the start and deals with three outcomes: a new order state, a plain refusal, and a failure
// after which the run may exist all the same. The last is settled by _recoverStart, which asks the
// server. _busy stays set throughout, including the time the run screen is open, so a second click
// sends nothing.
QCoro::Task<void> ProductionJobPage::_start()
{
    const ProductionStageInfo* stage = _stageByNo(_selectedStageNo);
    if (_busy || _reading || !stage || !stage->canStart) {
        co_return;
    }
    if (stage->faultActive) {
        SnackBar::show(this, [] { return appText("machine_fault_active"); });
        co_return;
    }
    const long long mold = productionQtyFieldValue(_moldField->text());
    const long long planned = productionQtyFieldValue(_plannedField->text());
    if (stage->pieceSeconds <= 0) {
        SnackBar::show(this, [] { return appText("production_piece_time_missing"); });
        co_return;
    }
    // Both values are copied out before the request, because stage points into _payload and that
    // can be replaced while the answer is awaited.
    const long long stageNo = stage->stageNo;
    const QString controlNo = _payload.job.controlNo;
    QPointer<ProductionJobPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    std::optional<ProductionPayload> started;
    QString failureKey;
    bool answerLost = false;
    try {
        // The optional stays empty on an exception, which is how the code below tells success from
        // failure.
        started = co_await _api.startRun(controlNo, stageNo, mold, planned, _machineCode);
    } catch (const ProductionApiException& error) {
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        // A time-out or a broken connection: the server may have started the run all the same.
        failureKey = QStringLiteral("prod_save_failed");
        answerLost = true;
    }
    if (!self) {
        co_return;
    }
    if (started) {
        _payload = std::move(*started);
        _render();
        // The earlier stage pointer died with the old _payload, so the stage is found again by its
        // number. The run screen opens only if the new state really shows a run on it.
        const ProductionStageInfo* now = _stageByNo(stageNo);
        if (now && now->activeRun) {
            co_await _openStageSession(stageNo);
        }
    } else if (failureKey != QLatin1String("setup_refresh_failed") && failureKey != QLatin1String("prod_save_failed")) {
        SnackBar::show(this, [failureKey] { return appText(failureKey); });
    } else if (!co_await _recoverStart(failureKey, stageNo) && self) {
        // A lost answer says the connection failed, never "try again".
        SnackBar::show(this, [answerLost, failureKey] {
            return appText(answerLost ? QStringLiteral("system_connection_failed") : failureKey);
        });
    }
    // Opening the run screen or recovering the start may have taken long enough for the page to be
    // closed, so the pointer is checked again before the page is touched.
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
}

// Settles an uncertain start by what the server now shows. The result tells _start whether a
// failure message is still due: false asks for one, true means the matter is dealt with.
QCoro::Task<bool> ProductionJobPage::_recoverStart(QString failureKey, long long stageNo)
{
    QPointer<ProductionJobPage> self(this);
    std::optional<ProductionPayload> looked;
    try {
        looked = co_await _api.lookup(_payload.job.controlNo);
    } catch (const std::exception&) {
        co_return false;
    }
    if (!self) {
        // With the page gone there is nowhere to show a message, so the caller is told that
        // nothing is left to do.
        co_return true;
    }
    _payload = std::move(*looked);
    _render();
    const ProductionStageInfo* stage = _stageByNo(stageNo);
    if (!stage || !stage->activeRun) {
        co_return false;
    }
    // This failure is reported even though the run exists. After prod_save_failed a run that is
    // found opens without a message, since the start did go through.
    if (failureKey == QLatin1String("setup_refresh_failed")) {
        SnackBar::show(this, [failureKey] { return appText(failureKey); });
    }
    co_await _openStageSession(stageNo);
    co_return true;
}

// Takes the run by value, because the page's own copy may be replaced while the edit screen is
// open.
QCoro::Task<void> ProductionJobPage::_openQtyEdit(ProductionRunInfo run)
{
    QPointer<ProductionJobPage> self(this);
    const QVariant result = co_await appPageRoute(this, new ProductionQtyEditPage(_api, _payload, std::move(run)));
    // The edit screen hands back a whole payload after a change. A result of another type, such as
    // an empty one, means there is nothing to take over.
    if (!self || result.metaType() != QMetaType::fromType<ProductionPayload>()) {
        co_return;
    }
    _payload = result.value<ProductionPayload>();
    _render();
}

// Builds the cards anew from _payload on each render, so no card has to be kept in step with a
// changed stage.
void ProductionJobPage::_renderStages()
{
    clearRebuiltLayout(_stages);
    QWidget* box = _stages->parentWidget();
    for (const ProductionStageInfo& stage : _payload.stages) {
        auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, box);
        card->setObjectName(QStringLiteral("stageCard"));
        styleCard(card, _selectedStageNo == stage.stageNo);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(6);
        auto* titleRow = new QHBoxLayout;
        PlainTextLabel* title = plainTextLabel(card, 16, QFont::Bold);
        title->setObjectName(QStringLiteral("stageTitle"));
        title->setText(setupStageOfText(stage.stageNo, _totalStages()));
        titleRow->addWidget(title, 1);
        if (ProductionReminderChip* chip = productionOverdueBadgeFromRun(stage.activeRun, card)) {
            titleRow->addWidget(chip);
        }
        layout->addLayout(titleRow);
        QStringList lines{
            labelledText("prod_setup_label", appText(productionSetupStatusTextKey(stage.setupStatus))),
            labelledText("prod_production_label", appText(productionStatusTextKey(productionStatusCode(stage)))),
            labelledText("setup_machine_no", machineOf(stage))};
        lines += quantityLines(stage);
        // The NG quantities of this stage are summed by reason and stand indented below its
        // figures, one line for each reason.
        for (const auto& [reason, quantity] : groupNgReasons(_payload.ngRecords, stage.stageNo)) {
            lines << QStringLiteral("  ") + reason + kFullWidthColon + QString::number(quantity);
        }
        PlainTextLabel* text = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
        text->setObjectName(QStringLiteral("stageLines"));
        text->setText(lines.join(QLatin1Char('\n')));
        layout->addWidget(text);
        // The card keeps the stage number and not a reference, which would dangle once _payload is
        // replaced. A tap on a number the order no longer has does nothing.
        connect(card, &TappableCard::tapped, this, [this, stageNo = stage.stageNo] {
            if (const ProductionStageInfo* tapped = _stageByNo(stageNo)) {
                _selectStage(*tapped);
            }
        });
        _stages->addWidget(card);
    }
}

// Builds the card of a finished run. The caller adds it to the rebuilt lines, so it lasts until
// the next render.
QWidget* ProductionJobPage::_runCard(const ProductionRunInfo& run, QWidget* parent)
{
    auto* card = new RoundedPanel(ThemeColor::panelFill, ThemeColor::cardOutline, 8, parent);
    card->setObjectName(QStringLiteral("runCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    if (ProductionReminderChip* chip = productionOverdueBadgeFromRun(run, card)) {
        layout->addWidget(chip, 0, Qt::AlignLeft);
    }
    QStringList lines{
        labelledText("prod_good", QString::number(run.goodQty)), labelledText("prod_ng", QString::number(run.ngQty)),
        labelledText("prod_processed", QString::number(run.processedQty)),
        labelledText("prod_completed_by",
                     run.completedAt.value_or(QString()) + QLatin1Char(' ') + recordedPersonName(run.completedByName)),
        labelledText("prod_elapsed", formatWorkDuration(run.durationSeconds, run.durationMinutes))};
    if (run.qtyModified) {
        lines << appText("prod_qty_modified")
              << labelledText("prod_qty_last_modified",
                              run.lastModifiedAt.value_or(QString()) + QLatin1Char(' ')
                                  + recordedPersonName(run.lastModifiedByName));
    }
    PlainTextLabel* text = plainTextLabel(card, 14);
    text->setObjectName(QStringLiteral("runLines"));
    text->setText(lines.join(QLatin1Char('\n')));
    layout->addWidget(text);
    // The button leads to the same screen under two names: editing when the order allows it,
    // otherwise the record of changes, which is offered only if the run was changed.
    if (_payload.canEditQuantity || run.qtyModified) {
        auto* button =
            new QPushButton(shownText(appText(_payload.canEditQuantity ? "prod_edit_qty" : "prod_qty_audit")), card);
        button->setObjectName(QStringLiteral("qtyButton"));
        button->setFlat(true);
        button->setEnabled(!_busy);
        // The run is captured by value, so the click does not depend on the _payload the card was
        // drawn from.
        connect(button, &QPushButton::clicked, this, [this, run] { fireAndForget(_openQtyEdit(run)); });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    return card;
}

// Rebuilds the lines of the selected stage, then sets the lasting widgets below them. The quantity
// fields get new labels but keep their text, so a redraw during typing loses nothing.
void ProductionJobPage::_renderOperating(const ProductionStageInfo& stage)
{
    clearRebuiltLayout(_operatingLines);
    QWidget* box = _operatingLines->parentWidget();
    addLine(box, _operatingLines, QStringLiteral("operatingTitle"), 18, QFont::Bold)
        ->setText(
            labelledText("prod_operating_stage",
                         appText("setup_gate_no").replace(QStringLiteral("{n}"), QString::number(stage.stageNo))));
    QStringList lines{labelledText("setup_machine_no", machineOf(stage)), pieceLine(stage)};
    PlainTextLabel* head = addLine(box, _operatingLines, QStringLiteral("operatingHead"), 15);
    head->setText(lines.join(QLatin1Char('\n')));
    if (ProductionReminderChip* chip = productionOverdueBadgeFromRun(stage.activeRun, box)) {
        _operatingLines->addWidget(chip, 0, Qt::AlignLeft);
    }
    addLine(box, _operatingLines, QStringLiteral("operatingFigures"), 15)
        ->setText(quantityLines(stage).join(QLatin1Char('\n')));
    _operatingLines->addWidget(new NgReasonSummary(_payload.ngRecords, stage.stageNo, box));
    if (!stage.completedRuns.empty()) {
        addLine(box, _operatingLines, QStringLiteral("completedBatches"), 16, QFont::Bold)
            ->setText(appText("prod_completed_batches"));
        for (const ProductionRunInfo& run : stage.completedRuns) {
            _operatingLines->addWidget(_runCard(run, box));
        }
    }

    // Exactly one way on: continue, why not, or the start form.
    const bool running = stage.activeRun.has_value();
    // A fault is left out here on purpose of the form: a stage with a fault still shows it, with
    // the button disabled and the fault note beneath.
    const bool startable = !running && stage.setupCompleted && stage.availableQty > 0 && stage.pieceSeconds > 0;
    _continueButton->setVisible(running);
    _continueButton->setEnabled(!_busy);
    _continueButton->setText(shownText(appText("prod_continue_session")));
    QString note;
    if (running || startable) {
        // The reasons are tried in order and the first one that applies is shown. With setup
        // completed, 0 available and no piece time, the note speaks of the quantity.
        note.clear();
    } else if (!stage.setupCompleted) {
        note = appText("prod_cannot_run_setup_incomplete");
    } else if (stage.availableQty <= 0) {
        note = appText("prod_no_available_qty");
    } else {
        note = appText("production_piece_time_missing");
    }
    _operatingNote->setVisible(!note.isEmpty());
    _operatingNote->setText(note);
    _startForm->setVisible(startable);
    _formPieceLine->setText(pieceLine(stage));
    _moldField->setLabel(appText("prod_mold_qty"));
    _plannedField->setLabel(appText("prod_planned_qty"));
    _startButton->setEnabled(!_busy && !_reading && !stage.faultActive);
    _startButton->setText(shownText(appText("prod_start")));
    _startFaultNote->setVisible(stage.faultActive);
    _startFaultNote->setText(appText("machine_fault_active"));
}

// Draws the page from _payload and the selection alone, so it can be called again after any change
// of state. Callers change the state first and render afterwards.
void ProductionJobPage::_render()
{
    _bar->titleLabel()->setText(appText("module_production"));
    _banner->setFault(_payload.machineFault);
    const ProductionJobInfo& job = _payload.job;
    _drawingLine->setText(labelledText("setup_drawing_no", job.drawingNo));
    _quantityLine->setText(labelledText("setup_erp_qty", QString::number(job.quantity)));
    _processLine->setText(labelledText("setup_current_process", job.currentProcess));
    _totalLine->setText(labelledText("setup_total_stages", QString::number(_totalStages())));
    _stagesNotice->setText(appText("prod_cannot_edit_stages"));
    _renderStages();
    // The selection is kept as a number and resolved on each render. If a new order state lacks
    // that stage, the operating section is hidden.
    const ProductionStageInfo* selected = _stageByNo(_selectedStageNo);
    _operating->setVisible(selected != nullptr);
    if (selected) {
        _renderOperating(*selected);
    }
    // The footer holds texts of its own, which have to be fetched again once the language texts
    // have loaded.
    _footer->refreshTexts();
}
