/*
 * Drives a two-step scan: a machine code first, then, unless the machine's occupancy blocks it, a
 * work order's control number, each looked up on the server before the next step is offered.
 * Scanned text enters at _onScanRaw, which chooses _acceptMachine or _acceptJob from the state
 * held so far. Those coroutines change the state fields and then call _render, which derives the
 * widgets' texts and visibility from the fields. The page may be destroyed during a co_await, so a
 * QPointer taken beforehand is tested before a member is touched again.
 */
#include "ui/field_work/field_work_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/field_work/field_work_machine_status.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_text_keys.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "core/scan_payload/machine_qr_parser.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "core/setup/setup_language_keys.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The list is built once, on the first call, and later calls return a reference to the same static
// object. A key may stand in it more than once, as back_previous does, so its length is not a
// count of distinct texts.
const QStringList& FieldWorkPage::textKeys()
{
    static const QStringList keys = [] {
        QStringList list{
            QStringLiteral("field_work"),
            QStringLiteral("field_work_desc"),
            QStringLiteral("scan_machine_qr"),
            QStringLiteral("current_machine"),
            QStringLiteral("rescan_machine"),
            QStringLiteral("rescan_job"),
            QStringLiteral("scan_job_barcode"),
            QStringLiteral("choose_field_work_action"),
            QStringLiteral("field_work_setup"),
            QStringLiteral("field_work_production"),
            QStringLiteral("setup_not_completed"),
            QStringLiteral("machine_process_mismatch"),
            QStringLiteral("scan_correct_machine"),
            QStringLiteral("field_work_setup_active"),
            QStringLiteral("field_work_production_active"),
            QStringLiteral("field_work_sample_active"),
            QStringLiteral("continue_setup"),
            QStringLiteral("continue_production"),
            QStringLiteral("continue_sample"),
        };
        // These come from the production module's own lists, so a pause reason added there is
        // loaded here without a change to this function.
        list << productionAbnormalPauseTextKeys() << productionAbnormalReasonLabelKeys();
        list << QStringList{
            QStringLiteral("prod_paused_by_fault"),
            QStringLiteral("prod_fault_handling"),
            QStringLiteral("prod_awaiting_resume"),
            QStringLiteral("prod_resume"),
            QStringLiteral("prod_resume_confirm"),
            QStringLiteral("prod_resume_success"),
            QStringLiteral("prod_resume_failed"),
            QStringLiteral("prod_fault_started_at"),
            QStringLiteral("prod_fault_records"),
            QStringLiteral("prod_fault_count"),
            QStringLiteral("prod_fault_start"),
            QStringLiteral("prod_maintenance_done"),
            QStringLiteral("prod_resume_at"),
            QStringLiteral("prod_fault_pause_period"),
            QStringLiteral("prod_effective_downtime"),
            QStringLiteral("prod_effective_downtime_total"),
            QStringLiteral("prod_view_fault_details"),
            QStringLiteral("prod_pause_duration"),
            QStringLiteral("prod_actual_elapsed"),
            QStringLiteral("prod_already_resumed"),
            QStringLiteral("prod_resume_need_maintenance"),
            QStringLiteral("prod_resume_machine_mismatch"),
            QStringLiteral("prod_maintenance_status"),
            QStringLiteral("prod_timing_paused"),
            QStringLiteral("setup_paused_by_fault"),
            QStringLiteral("setup_fault_handling"),
            QStringLiteral("setup_awaiting_resume"),
            QStringLiteral("setup_resume"),
            QStringLiteral("setup_resume_confirm"),
            QStringLiteral("setup_resume_success"),
            QStringLiteral("setup_resume_failed"),
            QStringLiteral("setup_resume_at"),
            QStringLiteral("setup_fault_records"),
            QStringLiteral("setup_timing_paused"),
            QStringLiteral("setup_already_resumed"),
            QStringLiteral("setup_resume_need_maintenance"),
            QStringLiteral("setup_resume_machine_mismatch"),
            QStringLiteral("machine_occupied"),
            QStringLiteral("machine_occupied_scan_blocked"),
            QStringLiteral("machine_status_loading"),
            QStringLiteral("machine_status_mismatch"),
            QStringLiteral("machine_status_load_failed"),
            QStringLiteral("machine_data_anomaly"),
            QStringLiteral("machine_fault"),
            QStringLiteral("fault_started_at"),
            QStringLiteral("setup_operator"),
            QStringLiteral("setup_started_at"),
            QStringLiteral("machine_fault_stage"),
            QStringLiteral("field_work_no_permission"),
            QStringLiteral("invalid_machine_qr"),
            QStringLiteral("job_not_found"),
            QStringLiteral("job_completed"),
            QStringLiteral("setup_control_no_not_found"),
            QStringLiteral("no_control_no"),
            QStringLiteral("scan_control_no"),
            QStringLiteral("setup_enter_control_no"),
            QStringLiteral("setup_query"),
            QStringLiteral("setup_querying"),
            QStringLiteral("setup_drawing_no"),
            QStringLiteral("setup_current_process"),
            QStringLiteral("setup_stage_of"),
            QStringLiteral("nas_connection_failed"),
            QStringLiteral("login_required"),
            QStringLiteral("setup_no_permission"),
            QStringLiteral("prod_no_permission"),
            QStringLiteral("setup_job_force_closed"),
            QStringLiteral("force_closed_status"),
            QStringLiteral("setup_not_lathe_mill"),
            QStringLiteral("prod_sample_not_allowed"),
            QStringLiteral("prod_not_lathe_mill"),
            QStringLiteral("scan_no_barcode"),
            QStringLiteral("scan_manual_input"),
            QStringLiteral("back_previous"),
            QStringLiteral("back_system_home"),
        };
        for (const char* key : kMachineFaultLanguageKeys) {
            list.append(QString::fromLatin1(key));
        }
        // The setup stage screen opened from here relies on this load, its NG line's label too.
        list << kSetupLanguageKeys << QStringLiteral("prod_ng") << machineNameTextKeys()
             << QStringLiteral("back_previous") << QStringLiteral("back_system_home") << QrScanMethodHost::textKeys();
        return list;
    }();
    return keys;
}

// Builds the permanent widgets once; _render later only fills, shows or hides them. The page keeps
// its own const copy of the session, and the clients get cookie and language here, so a later
// change to the caller's session does not reach an open page.
FieldWorkPage::FieldWorkPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
    , _setupApi(session.cookie, session.language)
    , _productionApi(session.cookie, session.language)
    , _faultApi(session.cookie, session.language)
{
    setObjectName(QStringLiteral("fieldWorkPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{.centerTitle = true});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    _machineCard = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, column);
    _machineCard->setObjectName(QStringLiteral("fieldWorkMachineCard"));
    auto* card = new QVBoxLayout(_machineCard);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(8);
    _machineHeading = plainTextLabel(_machineCard, 14, QFont::Bold);
    card->addWidget(_machineHeading);
    _machineNameLine = plainTextLabel(_machineCard, 22, QFont::Bold);
    _machineNameLine->setObjectName(QStringLiteral("fieldWorkMachineName"));
    card->addWidget(_machineNameLine);
    _machineCodeLine = plainTextLabel(_machineCard, 14, QFont::Normal, ThemeColor::secondaryText);
    card->addWidget(_machineCodeLine);
    _rescanMachineButton = _actionButton(_machineCard, QString(), "outlined", "rescanMachine");
    connect(_rescanMachineButton, &QPushButton::clicked, this, [this] { _clearMachine(); });
    card->addWidget(_rescanMachineButton);
    _reportFaultButton = _actionButton(_machineCard, QString(), "outlined", "reportMachineFault");
    // A clicked handler returns nothing and cannot await, so the coroutine is started detached.
    connect(_reportFaultButton, &QPushButton::clicked, this, [this] { fireAndForget(_reportFaultFromMachine()); });
    card->addWidget(_reportFaultButton);
    layout->addWidget(_machineCard);

    _loadingView = new QWidget(column);
    auto* loading = new QVBoxLayout(_loadingView);
    loading->setContentsMargins(0, 24, 0, 24);
    loading->addWidget(new ProgressCircle(32, _loadingView), 0, Qt::AlignHCenter);
    _loadingText = plainTextLabel(_loadingView, 14, QFont::Normal, {}, Qt::AlignCenter);
    loading->addWidget(_loadingText);
    layout->addWidget(_loadingView);

    // A slot between the loading view and the scan prompt whose content _render replaces. The scan
    // control stays outside it, so it survives a render and is only updated through its setters.
    _rebuilt = new QVBoxLayout;
    _rebuilt->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_rebuilt);

    _scanPrompt = new QWidget(column);
    auto* prompt = new QVBoxLayout(_scanPrompt);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->setSpacing(12);
    _scanHeading = plainTextLabel(_scanPrompt, 18, QFont::Bold);
    prompt->addWidget(_scanHeading);
    // Starts out expecting a machine code; _render switches the kind once a work order is due.
    _scanHost = new QrScanMethodHost(QrScanContentKind::machine, _scanPrompt);
    _scanHost->setCameraHeight(240);
    connect(_scanHost, &QrScanMethodHost::codeScanned, this, [this](const QString& text) { _onScanRaw(text); });
    prompt->addWidget(_scanHost);
    layout->addWidget(_scanPrompt);

    _errorLine = plainTextLabel(column, 14, QFont::Normal, ThemeColor::danger);
    revealWhenShown(_errorLine);
    _errorLine->setObjectName(QStringLiteral("fieldWorkError"));
    layout->addWidget(_errorLine);

    _footer = new ModuleNavigationFooter(
        ModuleNavigationFooter::Fields{.hideBack = true, .moduleHomeRoute = kFieldWorkRoute}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Must come after the last widget is made, since _render uses the widget pointers without a
    // null test. It gives the page its first state before the texts are loaded; _loadLanguage
    // renders again when they arrive.
    _render();
    fireAndForget(_loadLanguage());
}

QCoro::Task<void> FieldWorkPage::_loadLanguage()
{
    QPointer<FieldWorkPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (self) {
        _render();
    }
}

// The key is taken by value because the coroutine outlives the local variable its caller passes.
// The key shown on screen doubles as the marker: if a rescan has cleared or replaced _errorText by
// the time the text arrives, the comparison fails and the newer state is left alone.
QCoro::Task<void> FieldWorkPage::_loadAnomalyText(QString key)
{
    QPointer<FieldWorkPage> self(this);
    const QStringList keys{key};
    co_await AppText::load(_session.language, keys);
    // Only while the same anomaly still shows as its key.
    if (self && _errorText == key) {
        _errorText = appText(key);
        _render();
    }
}

// The order of the tests is the order of the steps: no machine yet means the text is read as a
// machine code, and only with a machine, no result and no blocking occupancy is it read as a work
// order. _expectsJob states the same rule for the scan control, so the two must change together.
void FieldWorkPage::_onScanRaw(const QString& text)
{
    // A code that arrives while a request runs is dropped, not queued.
    if (_busy) {
        return;
    }
    if (!_scannedMachineCode) {
        fireAndForget(_acceptMachine(text));
        return;
    }
    if (_resolveResult) {
        return;
    }
    // An empty _occupancy lets the work order through; that is the state after a status answer
    // that named another machine.
    if (_occupancy && _occupancy->blocksNewJob()) {
        // A busy machine: its work is continued from the card, or the machine scanned again.
        _errorText = appText("machine_occupied_scan_blocked");
        _render();
        return;
    }
    fireAndForget(_acceptJob(text));
}

// The text is taken by value, since the signal's reference need not live as long as the coroutine.
// The format check comes first because it yields a specific error key; a text that passes it can
// still fail the parser, which gives the general one.
QCoro::Task<void> FieldWorkPage::_acceptMachine(QString text)
{
    if (const std::optional<QString> errorKey = qrScanFormatErrorKey(QrScanContentKind::machine, text)) {
        _errorText = appText(*errorKey);
        // The counter reaches the scan control only through _render, so it has to be raised before
        // that call.
        ++_scanResetNonce;
        _render();
        co_return;
    }
    const std::optional<QString> code = MachineQrParser::parse(text);
    if (!code) {
        _errorText = appText("invalid_machine_qr");
        ++_scanResetNonce;
        _render();
        co_return;
    }
    // Numbers the request so that an overtaken answer can be told apart. Example: machine A is
    // scanned as request 1, _clearMachine raises the counter to 2 and a scan of machine B to 3;
    // when A's answer arrives, 1 differs from 3 and it returns without touching B's state.
    const int request = ++_machineRequestSeq;
    // Set and cleared by hand: an overtaken answer returns below without clearing the flag, which
    // by then may belong to a newer request.
    _busy = true;
    // Stored before the server answers, so that the machine card shows at once. With _busy set and
    // _occupancy empty, this is the combination _render shows as loading.
    _scannedMachineCode = *code;
    _machineName = machineDisplayName(*code);
    _resolveResult.reset();
    _occupancy.reset();
    _canReportFault = false;
    _errorText.clear();
    _render();

    QPointer<FieldWorkPage> self(this);
    // Stays empty when either handler below runs, which is how the failure is recognised
    // afterwards; failureKey then holds the reason.
    std::optional<FieldWorkMachineStatus> status;
    QString failureKey;
    try {
        status = co_await _api.machineStatus(*code);
    } catch (const FieldWorkApiException& error) {
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        failureKey = QStringLiteral("machine_status_load_failed");
    }
    // A rescan, or a newer scan, took the screen over meanwhile.
    if (!self || request != _machineRequestSeq) {
        co_return;
    }
    _busy = false;
    if (!status) {
        // Without a status the machine is forgotten, so the next scan is read as a machine code
        // again.
        _scannedMachineCode.reset();
        _machineName.reset();
        _occupancy.reset();
        _errorText = appText(failureKey);
        ++_scanResetNonce;
    } else if (!fieldWorkMachineStatusBelongsTo(status->occupancy, status->machineCode, status->machineId, *code)) {
        // Never show another machine's work as this one's; ask for a work order instead.
        _occupancy.reset();
        // The machine code is kept here, unlike after a failed request, so the next scan is read
        // as a work order. _canReportFault stays false from the reset above.
        _errorText = appText("machine_status_mismatch");
        ++_scanResetNonce;
    } else {
        // The server's name replaces the catalogue's, but an empty one does not.
        if (!status->name.isEmpty()) {
            _machineName = status->name;
        }
        _occupancy = status->occupancy;
        // Either source is enough: the server's answer for this machine or the session's own
        // right.
        _canReportFault = status->canReportFault || canOperateMachineFault(_session);
        if (_occupancy->dataAnomaly) {
            const QString key =
                _occupancy->anomalyKey.isEmpty() ? QStringLiteral("machine_data_anomaly") : _occupancy->anomalyKey;
            _errorText = appText(key);
            // A text that is not loaded comes back as its key. The key is then shown for the
            // moment, and _loadAnomalyText replaces it once fetched.
            if (_errorText == key) {
                fireAndForget(_loadAnomalyText(key));
            }
        }
    }
    _render();
}

// Looks up the control number for the scanned machine and stores the server's answer, which
// _render turns into the resolve view. The format check sees the text as scanned; the spaces
// around it are removed only afterwards, before it is sent.
QCoro::Task<void> FieldWorkPage::_acceptJob(QString text)
{
    if (const std::optional<QString> errorKey = qrScanFormatErrorKey(QrScanContentKind::jobControlNo, text)) {
        _errorText = appText(*errorKey);
        ++_scanResetNonce;
        _render();
        co_return;
    }
    const QString controlNo = text.trimmed();
    if (controlNo.isEmpty()) {
        _errorText = appText("no_control_no");
        _render();
        co_return;
    }
    // Guards the dereference in the request below.
    if (!_scannedMachineCode) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _errorText.clear();
    _render();

    QPointer<FieldWorkPage> self(this);
    try {
        FieldWorkResolve resolve = co_await _api.resolve(controlNo, *_scannedMachineCode);
        if (!self) {
            co_return;
        }
        if (!resolve.machineName.isEmpty()) {
            _machineName = resolve.machineName;
        }
        _resolveResult = std::move(resolve);
    } catch (const FieldWorkApiException& error) {
        // A failure can also arrive after the page has gone, and the test inside the try block is
        // skipped when the await throws.
        if (self) {
            // The server's general "not found" key is swapped for the text about control numbers;
            // other keys are shown as they come.
            _errorText = appText(error.messageKey == QLatin1String("job_not_found")
                                     ? QStringLiteral("setup_control_no_not_found")
                                     : error.messageKey);
            ++_scanResetNonce;
        }
    } catch (const std::exception&) {
        // The reset counter is left as it is here, unlike after a refusal by the server.
        if (self) {
            _errorText = appText("nas_connection_failed");
        }
    }
    // The handlers above do not return when the page is gone, so it is tested once more before
    // members are used.
    if (!self) {
        co_return;
    }
    // Released before the render, not at the end of the scope, because _render reads _busy to
    // enable the buttons and the scan control.
    busy.release();
    _render();
}

// Returns to the first step. Raising the request number makes a status answer still under way
// stale; since such an answer returns without clearing _busy, the flag has to be cleared here.
void FieldWorkPage::_clearMachine()
{
    ++_machineRequestSeq;
    _scannedMachineCode.reset();
    _machineName.reset();
    _resolveResult.reset();
    _occupancy.reset();
    _canReportFault = false;
    _errorText.clear();
    _busy = false;
    ++_scanResetNonce;
    _render();
}

// Steps back to the work order scan without a new machine scan: the machine, its name and its
// occupancy stay. It does nothing when canReturnToFieldWorkJobScan declines the current result.
void FieldWorkPage::_clearJobKeepMachine()
{
    if (!canReturnToFieldWorkJobScan(_resolveResult)) {
        return;
    }
    _resolveResult.reset();
    _errorText.clear();
    ++_scanResetNonce;
    _render();
}

// A missing key and an empty key both give an empty string, so appText is not asked for a text
// without a name.
QString FieldWorkPage::_blockedText(const std::optional<QString>& key) const
{
    return key && !key->isEmpty() ? appText(*key) : QString();
}

// Prefers the stored name, which a server answer may have replaced, and falls back to the
// catalogue's name for the scanned code.
QString FieldWorkPage::_shownMachineName() const
{
    if (_machineName && !_machineName->isEmpty()) {
        return *_machineName;
    }
    return machineDisplayName(_scannedMachineCode);
}

bool FieldWorkPage::_expectsJob() const
{
    return _scannedMachineCode && !_resolveResult && !(_occupancy && _occupancy->blocksNewJob());
}

QPushButton* FieldWorkPage::_actionButton(QWidget* parent, const QString& text, const char* style, const char* name)
{
    QPushButton* button = fullWidthButton(parent, text, 48, style);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Redraws the page from the state fields and changes none of them, so it may be called repeatedly.
// A method that changes a field has to call it afterwards, or the screen keeps showing the old
// state.
void FieldWorkPage::_render()
{
    _title->setText(appText("field_work"));

    const bool hasMachine = _scannedMachineCode.has_value();
    _machineCard->setVisible(hasMachine);
    _machineHeading->setText(appText("current_machine"));
    _machineNameLine->setText(_shownMachineName());
    _machineCodeLine->setText(_scannedMachineCode.value_or(QString()));
    _rescanMachineButton->setText(appText("rescan_machine"));
    _rescanMachineButton->setEnabled(!_busy);
    _reportFaultButton->setText(appText("machine_fault"));
    _reportFaultButton->setVisible(_canReportFault);
    _reportFaultButton->setEnabled(!_busy);

    // At most one of these three is true, and none once a result is held. A machine whose status
    // is pending gives loading, a blocking occupancy gives occupied, and a free machine gives
    // prompting. While a work order is looked up on a free machine, _occupancy is set, so the
    // prompt stays visible and merely busy.
    const bool loading = !_resolveResult && _busy && hasMachine && !_occupancy;
    const bool occupied = !_resolveResult && _occupancy && _occupancy->blocksNewJob();
    const bool prompting = !_resolveResult && !loading && !occupied;
    _loadingView->setVisible(loading);
    _loadingText->setText(appText("machine_status_loading"));
    // Emptied on every render, before a card is added, or cards from earlier renders would pile
    // up. Nothing that must outlast a render may be kept in those widgets.
    clearRebuiltLayout(_rebuilt);
    if (!loading && occupied) {
        _rebuilt->addWidget(_occupancyCard(*_occupancy));
    } else if (_resolveResult) {
        _rebuilt->addWidget(_resolveView(*_resolveResult));
    }
    _scanPrompt->setVisible(prompting);
    _scanHeading->setText(appText(hasMachine ? "scan_job_barcode" : "scan_machine_qr"));
    // While the prompt shows, there is neither a result nor a blocking occupancy, so _expectsJob
    // equals hasMachine and the heading agrees with the kind of code accepted.
    _scanHost->setKind(_expectsJob() ? QrScanContentKind::jobControlNo : QrScanContentKind::machine);
    _scanHost->setBusy(_busy);
    _scanHost->setErrorText(_errorText);
    _scanHost->setResetNonce(_scanResetNonce);
    _scanHost->retranslate();

    // While the scan control shows, the refusal stands under it instead.
    _errorLine->setVisible(!_errorText.isEmpty() && !prompting);
    _errorLine->setText(_errorText);
    _footer->refreshTexts();
}
