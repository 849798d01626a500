/*
 * Leads a user to the setup screen of a job, by a typed or scanned control number or a tap in a
 * list. These ways meet in _openControl, which looks the number up, has _openPayload show the work
 * pages until the last one closes, then clears the field and reloads the lists. What is shown
 * comes from member state through _render and _renderLists, so state is changed first and drawn
 * after. The page may be deleted while a coroutine waits, so each checks a QPointer before it
 * touches members again.
 */
#include "pages/setup_home_page.h"

#include "base/busy_scope.h"
#include "base/fire_and_forget.h"
#include "erp/back_to_system_home_button.h"
#include "l10n/app_text.h"
#include "machines/machine_catalog.h"
#include "navigation/app_navigation.h"
#include "pages/setup_job_page.h"
#include "pages/setup_sample_page.h"
#include "pages/setup_stage_page.h"
#include "scan/qr_scan_method_host.h"
#include "scan_payload/qr_scan_content_kind.h"
#include "setup/setup_language_keys.h"
#include "setup/setup_status_text.h"
#include "toolkit/labeled_text_field.h"
#include "toolkit/page_frame.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"
#include "toolkit/tappable_card.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kCameraHeight = 240;

// One entry of a list: drawing number, mode, and stage, machine and status joined by "｜".
TappableCard* jobTile(QWidget* parent, const Json& entry)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
    card->setObjectName(QStringLiteral("setupJobTile"));
    card->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    PlainTextLabel* title = plainTextLabel(card, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setText(jsonText(entry, "drawing_no"));
    layout->addWidget(title);

    const QString mode = jsonText(entry, "mode");
    // Any other mode gets no line, so an unknown code is not shown as if it were a text.
    if (mode == QLatin1String("sample") || mode == QLatin1String("production")) {
        PlainTextLabel* modeLine = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
        modeLine->setObjectName(QStringLiteral("tileMode"));
        modeLine->setText(appText("setup_mode") + QStringLiteral(u"：")
                          + appText(mode == QLatin1String("sample") ? "setup_mode_sample" : "setup_mode_production"));
        layout->addWidget(modeLine);
    }

    // Only parts that have something to say are collected, so no separator is left over; with none
    // at all the line is hidden.
    QStringList parts;
    if (const auto stage = entry.find("stage_no"); stage != entry.end() && !stage->is_null()) {
        parts << appText("setup_stage_progress") + QLatin1Char(' ') + jsonText(*stage);
    }
    const QString machine =
        machineDisplayName(jsonTextOpt(entry, "machine_no"), std::nullopt, jsonTextOpt(entry, "machine_label"));
    if (!machine.isEmpty()) {
        parts << machine;
    }
    if (const QString status = jsonText(entry, "status"); !status.isEmpty()) {
        parts << appText(setupStatusText(status));
    }
    PlainTextLabel* details = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    details->setObjectName(QStringLiteral("tileDetails"));
    details->setText(parts.join(QStringLiteral(u"｜")));
    details->setVisible(!parts.isEmpty());
    layout->addWidget(details);
    return card;
}

} // namespace

const QStringList& SetupHomePage::textKeys()
{
    // A text added to this page needs its key in one of these lists, or _prepare does not ask for
    // it.
    static const QStringList keys = kSetupLanguageKeys + QrScanMethodHost::textKeys()
        + QStringList{QStringLiteral("scan_no_barcode"),  QStringLiteral("scan_manual_input"),
                      QStringLiteral("back_previous"),    QStringLiteral("home_lists_failed"),
                      QStringLiteral("home_lists_retry"), QStringLiteral("invalid_machine_qr"),
                      QStringLiteral("invalid_qr_login"), QStringLiteral("prod_ng"),
                      QStringLiteral("exc_ng_breakdown")};
    return keys;
}

SetupHomePage::SetupHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("setupHomePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadLists()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _field = new LabeledTextField(column);
    _field->setObjectName(QStringLiteral("controlNoField"));
    // Enter and the button make the same call; false marks the number as not scanned, which skips
    // the format check and sends lookup errors to a snack bar.
    connect(_field->input(), &QLineEdit::returnPressed, this,
            [this] { fireAndForget(_openControl(_field->text(), false)); });
    layout->addWidget(_field);
    layout->addSpacing(12);
    _queryButton = fullWidthButton(column, QString(), 48, "filled");
    _queryButton->setObjectName(QStringLiteral("queryButton"));
    connect(_queryButton, &QPushButton::clicked, this, [this] { fireAndForget(_openControl(_field->text(), false)); });
    layout->addWidget(_queryButton);
    layout->addSpacing(20);

    _scanHeading = plainTextLabel(column, 16, QFont::Bold);
    layout->addWidget(_scanHeading);
    layout->addSpacing(8);
    _scanHost = new QrScanMethodHost(QrScanContentKind::jobControlNo, column);
    _scanHost->setCameraHeight(kCameraHeight);
    connect(_scanHost, &QrScanMethodHost::codeScanned, this,
            [this](const QString& text) { fireAndForget(_openControl(text, true)); });
    layout->addWidget(_scanHost);
    layout->addSpacing(20);

    auto* lists = new QWidget(column);
    lists->setObjectName(QStringLiteral("setupLists"));
    _lists = new QVBoxLayout(lists);
    _lists->setContentsMargins(0, 0, 0, 0);
    _lists->setSpacing(8);
    layout->addWidget(lists);
    _footer = new BackToSystemHomeButton(NavStep::standard, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Needs all the widgets above, and runs before _prepare so that the page is laid out before
    // the first reply.
    _render();
    _renderLists();
    fireAndForget(_prepare());
}

QCoro::Task<void> SetupHomePage::_prepare()
{
    QPointer<SetupHomePage> self(this);
    // Texts and lists load side by side; the lists render themselves when they arrive.
    fireAndForget(_loadLists());
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // Drawn again because the first pass ran before these texts were loaded. The lists need it
    // too: they may have arrived first, and their headings and labels are built from the same
    // texts.
    _render();
    _renderLists();
}

// Replaces both lists from one reply. When the request fails, the old entries stay in _active and
// _recent, but _renderLists shows the error instead of them until a later load succeeds.
QCoro::Task<void> SetupHomePage::_loadLists()
{
    QPointer<SetupHomePage> self(this);
    std::optional<QString> failure;
    try {
        const Json reply = co_await _api.homeLists();
        if (!self) {
            co_return;
        }
        // Comes before either member is assigned, so a reply refused here leaves both lists as
        // they were.
        jsonRequireListsOrAbsent(reply, {"active", "recent"}, "setup home lists");
        _active = jsonObjectList(reply, "active");
        _recent = jsonObjectList(reply, "recent");
    } catch (const SetupApiException& error) {
        failure = appText(error.messageKey);
    } catch (const std::exception&) {
        failure = appText("home_lists_failed");
    }
    if (!self) {
        co_return;
    }
    // Set after a failure as well, so the spinner gives way to the error and does not return on
    // later loads.
    _loaded = true;
    _loading = false;
    // After a success there is no failure text, which clears the message of an earlier load.
    _listError = failure.value_or(QString());
    _renderLists();
}

// Takes the string by value: the coroutine goes on after its caller has returned, when a reference
// to the caller's string could dangle.
QCoro::Task<void> SetupHomePage::_openControl(QString raw, bool fromScan)
{
    // One number at a time. List tiles are not disabled while busy, so a tap during a lookup, or
    // before the opened work page has closed, is dropped here.
    if (_busy) {
        co_return;
    }
    if (fromScan) {
        // A scan of the wrong format ends here without asking the server; the message goes to the
        // scan host, and the raised counter reaches it through _render as its reset nonce.
        if (const std::optional<QString> formatKey = qrScanFormatErrorKey(QrScanContentKind::jobControlNo, raw)) {
            _scanError = appText(*formatKey);
            ++_resetCounter;
            _render();
            co_return;
        }
    }
    const QString controlNo = raw.trimmed();
    // Input of spaces alone ends here, before the busy state is taken, so there is nothing to
    // undo.
    if (controlNo.isEmpty()) {
        SnackBar::show(this, appText("no_control_no"));
        co_return;
    }
    QPointer<SetupHomePage> self(this);
    // Held until the release below, through the lookup, the work pages and the reload of the
    // lists.
    BusyScope busy(this, _busy);
    _scanError.clear();
    // Shows a scanned or tapped number in the field too, and a typed one without its outer spaces.
    _field->setText(controlNo);
    _render();
    try {
        SetupPayload payload = co_await _api.lookup(controlNo);
        if (!self) {
            co_return;
        }
        // Returns once the last work page has closed. Only then is the field cleared and the lists
        // fetched again, as the work may have changed them.
        co_await _openPayload(std::move(payload));
        if (!self) {
            co_return;
        }
        _field->setText(QString());
        ++_resetCounter;
        _render();
        co_await _loadLists();
    } catch (const SetupApiException& error) {
        if (self) {
            // Only this key is swapped for the page's own wording; others are shown as they come.
            // After a failed lookup the number stays in the field, ready to be corrected.
            const bool notFound = error.messageKey == QLatin1String("job_not_found");
            _showFailure(appText(notFound ? QStringLiteral("setup_control_no_not_found") : error.messageKey), fromScan);
        }
    } catch (const std::exception&) {
        if (self) {
            _showFailure(appText("system_connection_failed"), fromScan);
        }
    }
    if (!self) {
        co_return;
    }
    // Released before the last _render; left to the end of the scope, it would come too late and
    // the field and button would stay drawn as disabled.
    busy.release();
    _render();
}

// Shows work pages one after another. A page that closes with a new payload decides the next one:
// if that payload has a workflow and the mode "sample", SetupSamplePage follows. Any other result
// ends the chain, and a non-empty string is shown as a message.
QCoro::Task<void> SetupHomePage::_openPayload(SetupPayload payload)
{
    QPointer<SetupHomePage> self(this);
    QWidget* page = _workPage(payload);
    while (page) {
        const QVariant result = co_await appPageRoute(this, page);
        if (!self) {
            co_return;
        }
        if (result.metaType() == QMetaType::fromType<SetupPayload>()) {
            page = _workPage(result.value<SetupPayload>());
        } else {
            page = nullptr;
            // The type is tested as well because toString() also converts other values: a result
            // of true would otherwise show up as the message "true".
            if (const QString text = result.toString();
                result.metaType() == QMetaType::fromType<QString>() && !text.isEmpty()) {
                SnackBar::show(this, text);
            }
        }
    }
}

QWidget* SetupHomePage::_workPage(const SetupPayload& payload) const
{
    // The workflow is tested before the mode, so a "sample" payload without a workflow still gets
    // SetupJobPage. Once there is a workflow, each mode other than "sample" leads to
    // SetupStagePage.
    if (!payload.hasWorkflow()) {
        return new SetupJobPage(_api, payload);
    }
    if (payload.mode == QLatin1String("sample")) {
        // From here the sample screen gets no role and no rights: its fault actions stay hidden.
        return new SetupSamplePage(_api, payload, std::nullopt, kSetupHomeRoute, QString(), QStringList());
    }
    return new SetupStagePage(_api, payload, std::nullopt, kSetupHomeRoute, _session.role, _session.permissions);
}

void SetupHomePage::_showFailure(const QString& text, bool fromScan)
{
    // A scan error is only stored here and appears with the next _render, which _openControl runs
    // at its end; the snack bar needs no redraw.
    if (fromScan) {
        _scanError = text;
        ++_resetCounter;
    } else {
        SnackBar::show(this, text);
    }
}

// Writes the state into widgets that last as long as the page, so it can run any number of times.
// A change of _busy, _scanError or _resetCounter is not visible until it has run.
void SetupHomePage::_render()
{
    _title->setText(appText("module_setup"));
    _field->setLabel(appText("setup_enter_control_no"));
    _field->setHint(appText("scan_control_no"));
    _field->setEnabled(!_busy);
    _queryButton->setEnabled(!_busy);
    _queryButton->setText(shownText(appText(_busy ? "setup_querying" : "setup_query")));
    _scanHeading->setText(appText("setup_scan_barcode"));
    _scanHost->setBusy(_busy);
    _scanHost->setErrorText(_scanError);
    _scanHost->setResetNonce(_resetCounter);
    _scanHost->retranslate();
    _footer->refreshTexts();
}

void SetupHomePage::_renderLists()
{
    // The rows are built anew on each call, so no pointer to a row may be kept beyond it.
    clearRebuiltLayout(_lists);
    QWidget* box = _lists->parentWidget();
    if (_loading && !_loaded) {
        auto* spinner = new ProgressCircle(32, box);
        spinner->setObjectName(QStringLiteral("listsSpinner"));
        _lists->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    if (!_listError.isEmpty()) {
        PlainTextLabel* error = plainTextLabel(box, 15, QFont::Normal, ThemeColor::errorText);
        error->setObjectName(QStringLiteral("listsError"));
        error->setText(_listError);
        _lists->addWidget(error);
        auto* retry = new QPushButton(shownText(appText("home_lists_retry")), box);
        retry->setObjectName(QStringLiteral("listsRetry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { fireAndForget(_loadLists()); });
        _lists->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    // Pairs each list with the key of its heading and that of its empty text; the order here is
    // the order on screen.
    const std::pair<const std::vector<Json>*, std::pair<const char*, const char*>> sections[] = {
        {&_active, {"setup_active_jobs", "setup_no_active"}},
        {&_recent, {"setup_recent_jobs", "setup_no_recent"}},
    };
    for (const auto& [entries, keys] : sections) {
        PlainTextLabel* heading = plainTextLabel(box, 18, QFont::Bold);
        heading->setObjectName(QStringLiteral("listHeading"));
        heading->setText(appText(keys.first));
        _lists->addWidget(heading);
        if (entries->empty()) {
            PlainTextLabel* none = plainTextLabel(box, 14, QFont::Normal, ThemeColor::mutedText);
            none->setObjectName(QStringLiteral("listEmpty"));
            none->setText(appText(keys.second));
            _lists->addWidget(none);
        }
        for (const Json& entry : *entries) {
            TappableCard* tile = jobTile(box, entry);
            // Copies the number, because entry lives in _active or _recent and the next load
            // replaces those while the tile may still be there. A tap counts as not scanned, so
            // its errors go to the snack bar.
            connect(tile, &TappableCard::tapped, this, [this, controlNo = jsonText(entry, "control_no")] {
                fireAndForget(_openControl(controlNo, false));
            });
            _lists->addWidget(tile);
        }
        _lists->addSpacing(12);
    }
}
