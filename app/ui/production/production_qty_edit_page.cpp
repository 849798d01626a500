/*
 * Lets a user correct a completed run's processed quantity: _render recomputes the good pieces as
 * the text changes, and _save checks the input, asks for confirmation and sends. _busy bars a
 * second send and leaving while a request is open. When the answer to a save is lost, _lostSave
 * holds what was sent, and _settleLostSave compares it with a fresh read to tell whether the save
 * arrived. Success closes the page with the new order; a save found not applied puts the read
 * order in place of _payload and lets the user send again.
 */
#include "ui/production/production_qty_edit_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/saturating_math.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/labelled_text.h"
#include "core/production/production_run_completion.h"
#include "core/production/production_stage_status.h"
#include "ui/module_home/failed_write.h"
#include "ui/module_home/lost_write_found.h"
#include "ui/module_home/module_screen_column.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_home_page.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString labelledNumber(const char* key, long long value)
{
    return labelledText(key, QString::number(value));
}

// Before → after as the server sent them.
QString changeLine(const char* key, const Json& audit, const char* before, const char* after)
{
    return labelledText(key, jsonText(audit, before) + QStringLiteral(" → ") + jsonText(audit, after));
}

} // namespace

ProductionQtyEditPage::ProductionQtyEditPage(const ProductionApi& api, ProductionPayload payload, ProductionRunInfo run,
                                             QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
    , _run(std::move(run))
{
    setObjectName(QStringLiteral("productionQtyEditPage"));
    const ModuleScreenColumn frame = startModuleScreenColumn(this);
    _bar = frame.bar;
    QVBoxLayout* layout = frame.layout;
    QWidget* column = layout->parentWidget();
    PlainTextLabel* drawing = plainTextLabel(column, 22, QFont::Bold);
    drawing->setObjectName(QStringLiteral("drawingLine"));
    layout->addWidget(drawing);
    _figures = plainTextLabel(column, 16);
    _figures->setObjectName(QStringLiteral("figures"));
    layout->addWidget(_figures);

    _correction = new QWidget(column);
    auto* correction = new QVBoxLayout(_correction);
    correction->setContentsMargins(0, 8, 0, 8);
    correction->setSpacing(8);
    _processedField = new LabeledTextField(_correction);
    _processedField->setObjectName(QStringLiteral("processedField"));
    _processedField->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Set before textChanged is connected: _render would otherwise run now and use _computed,
    // _saveButton and _footer while they are still null.
    _processedField->setText(QString::number(_run.processedQty));
    connect(_processedField->input(), &QLineEdit::textChanged, this, [this] { _render(); });
    correction->addWidget(_processedField);
    _computed = plainTextLabel(_correction, 16, QFont::Bold);
    _computed->setObjectName(QStringLiteral("computedLines"));
    correction->addWidget(_computed);
    _reasonLabel = plainTextLabel(_correction, 14, QFont::Normal, ThemeColor::secondaryText);
    correction->addWidget(_reasonLabel);
    _reasonField = new QPlainTextEdit(_correction);
    _reasonField->setObjectName(QStringLiteral("reasonField"));
    _reasonField->setFixedHeight(_reasonField->fontMetrics().lineSpacing() * 3 + 16);
    correction->addWidget(_reasonField);
    _saveButton = fullWidthButton(_correction, QString(), 48, "filled");
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    correction->addWidget(_saveButton);
    layout->addWidget(_correction);

    auto* audits = new QWidget(column);
    _audits = new QVBoxLayout(audits);
    _audits->setContentsMargins(0, 8, 0, 0);
    _audits->setSpacing(8);
    layout->addWidget(audits);

    _footer = endModuleScreenColumn(this, layout, kProductionHomeRoute);

    drawing->setText(labelledText("setup_drawing_no", _payload.job.drawingNo));
    _bar->titleLabel()->setText(appText("prod_edit_qty"));
    // Has to follow the creation of the footer and of the correction widgets, which _render uses
    // without a null check.
    _render();

    _renderAudits();
}

// Runs at construction and again after a lost save was found not applied, so the blocks of the
// earlier run state are cleared first.
void ProductionQtyEditPage::_renderAudits()
{
    clearRebuiltLayout(_audits);
    QWidget* audits = _audits->parentWidget();
    if (!_run.qtyAudits.empty()) {
        PlainTextLabel* heading = plainTextLabel(audits, 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("auditHeading"));
        heading->setText(appText("prod_qty_audit"));
        _audits->addWidget(heading);
    }
    for (const Json& audit : _run.qtyAudits) {
        PlainTextLabel* block = plainTextLabel(audits, 14);
        block->setObjectName(QStringLiteral("auditBlock"));
        block->setText(QStringList{jsonText(audit, "modified_at") + QLatin1Char(' ')
                                       + recordedPersonName(jsonTextOpt(audit, "modified_by_name")),
                                   changeLine("prod_complete_good", audit, "before_good_qty", "after_good_qty"),
                                   changeLine("prod_ng", audit, "before_ng_qty", "after_ng_qty"),
                                   labelledText("prod_edit_qty_reason", jsonText(audit, "reason"))}
                           .join(QLatin1Char('\n')));
        _audits->addWidget(block);
    }
}

// matched keeps a sum of 0 apart from having no records. Records of 2 and 3 for this run give 5,
// and a single record of 0 gives 0; only a run without records falls back to _run.ngQty. The
// saturating addition stops at the limit, where a plain one would overflow.
long long ProductionQtyEditPage::_ngQty() const
{
    long long sum = 0;
    bool matched = false;
    for (const Json& record : _payload.ngRecords) {
        if (jsonIntOpt(record, "production_run_id") == _run.id) {
            matched = true;
            sum = saturatingAdd(sum, jsonInt(record, "quantity"));
        }
    }
    return matched ? sum : _run.ngQty;
}

// Only a preview for the screen; the save sends the processed quantity, not this figure. With 3
// NG, a typed 10 shows 7, while a typed 2 gives -1 and shows 0.
long long ProductionQtyEditPage::_computedGood() const
{
    return std::max(0LL, saturatingSub(productionQtyFieldValue(_processedField->text()), _ngQty()));
}

QCoro::Task<void> ProductionQtyEditPage::_save()
{
    if (_busy) {
        co_return;
    }
    // While a save is lost, the press ends here before the fields are even checked, so the typed
    // values cannot be sent a second time.
    if (_lostSave) {
        co_await _readAfterLostSave();
        co_return;
    }
    bool readable = false;
    const long long processed = _processedField->text().trimmed().toLongLong(&readable, 10);
    // Empty text, letters and numbers beyond the range of long long leave readable false; "-1" is
    // readable and needs the second test. 0 passes.
    if (!readable || processed < 0) {
        SnackBar::show(this, [] { return appText("prod_qty_invalid"); });
        co_return;
    }
    // Taken once, so that the check and the confirmation text use the same NG figure even if the
    // payload changes.
    const long long ng = _ngQty();
    if (NgCount(processed, ng).exceedsProcessed(0)) {
        SnackBar::show(this, [] { return appText("prod_ng_exceeds_processed"); });
        co_return;
    }
    const QString reason = _reasonField->toPlainText().trimmed();
    if (reason.isEmpty()) {
        SnackBar::show(this, [] { return appText("prod_qty_reason_required"); });
        co_return;
    }
    QPointer<ProductionQtyEditPage> self(this);
    const QString body =
        QStringList{appText("prod_edit_qty_confirm"), labelledNumber("prod_original_processed", _run.processedQty),
                    labelledNumber("prod_new_processed", processed), labelledNumber("prod_ng", ng),
                    labelledNumber("prod_complete_good", saturatingSub(processed, ng))}
            .join(QLatin1Char('\n'));
    const bool confirmed = co_await showConfirmDialog(this, appText("prod_edit_qty"), body, appText("setup_cancel"),
                                                      appText("setup_confirm"));
    // _busy is not yet set while the confirmation is open, so another save may have started
    // meanwhile; this one then gives way.
    if (!self || !confirmed || _busy) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    // The audit count has to be taken before sending: it is the mark against which a later read
    // shows whether this save added an audit.
    const LostSave sent{processed, _run.qtyAudits.size()};
    // Filled in the handler and dealt with after it, because C++ allows no co_await inside a catch
    // block.
    FailedWrite failure;
    try {
        ProductionPayload payload =
            co_await _api.updateCompletedQty(_payload.job.controlNo, _run.id, processed, reason);
        if (!self) {
            co_return;
        }
        // A page that could pop stays busy, so nothing more is sent while it goes away. If it
        // could not pop, failure is still empty and the code runs on to free the button.
        if (_close(payload)) {
            busy.keep();
            co_return;
        }
    } catch (const std::exception& error) {
        failure = failedWrite<ProductionApiException>(error, "system_connection_failed");
    }
    // The exception may have arrived after the page was destroyed, so this test is needed on the
    // failure path too.
    if (!self) {
        co_return;
    }
    if (failure.words) {
        SnackBar::show(this, failure.words);
    }
    if (failure.outcomeUnknown) {
        // Still busy: nothing is sent before the figures show what the server holds.
        _lostSave = sent;
        if (co_await _settleLostSave() == LostSaveEnd::applied) {
            busy.keep();
            co_return;
        }
        if (!self) {
            co_return;
        }
    }
    // Released before _render, which reads _busy to enable the button; the other way round it
    // would stay disabled.
    busy.release();
    _render();
}

QCoro::Task<void> ProductionQtyEditPage::_readAfterLostSave()
{
    QPointer<ProductionQtyEditPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    const LostSaveEnd end = co_await _settleLostSave();
    if (!self) {
        co_return;
    }
    if (end == LostSaveEnd::applied) {
        busy.keep();
        co_return;
    }
    // Told here and not in _settleLostSave, since _save also calls that and has by then shown the
    // words of the failed write, if there are any.
    if (end == LostSaveEnd::unknown) {
        SnackBar::show(this, [] { return appText("system_connection_failed"); });
    }
    busy.release();
    _render();
}

// Needs _lostSave to be set, which both callers see to. It does not touch _busy or call _render;
// the callers do so according to the end returned. As the page may be gone when it returns, they
// must test their own pointer before using a member.
QCoro::Task<ProductionQtyEditPage::LostSaveEnd> ProductionQtyEditPage::_settleLostSave()
{
    QPointer<ProductionQtyEditPage> self(this);
    std::optional<ProductionPayload> read;
    try {
        read = co_await _api.lookup(_payload.job.controlNo);
    } catch (const std::exception&) {
        // The save stays lost: the button reads again.
    }
    if (!self || !read) {
        co_return LostSaveEnd::unknown;
    }
    // Taken out and cleared in one step: from here on the question is answered, and the next press
    // of the button sends again.
    const LostSave lost = *std::exchange(_lostSave, std::nullopt);
    const ProductionRunInfo* run = productionCompletedRun(*read, _run.id);
    // A correction adds an audit, also when it keeps the quantity.
    if (run && run->processedQty == lost.processed && run->qtyAudits.size() > lost.auditsBefore) {
        // Over the connection failure, which the screen beneath would show under the new figures.
        tellLostWriteFound(this, LostWriteFound::applied, appText("prod_qty_modified"));
        _close(*read);
        co_return LostSaveEnd::applied;
    }
    // Copied before *read is moved from, as run was obtained from it. If the read order has no
    // such completed run, the old figures stay.
    if (run) {
        _run = *run;
    }
    _payload = std::move(*read);
    // From now on mayPop hands the newer order back instead of letting the page close without a
    // result.
    _readAfterLoss = true;
    _renderAudits();
    // Not among the production keys its openers load; a named list, as GCC 12 cannot build one
    // inside a co_await expression.
    const QStringList keys{QStringLiteral("change_not_received")};
    co_await AppText::load(_api.language(), keys);
    // The page may have been closed while the text was loading. The result is notApplied either
    // way.
    if (self) {
        tellLostWriteFound(this, LostWriteFound::notApplied, {});
    }
    co_return LostSaveEnd::notApplied;
}

QCoro::Task<bool> ProductionQtyEditPage::mayPop()
{
    if (_busy) {
        co_return false;
    }
    if (!_readAfterLoss) {
        co_return true;
    }
    // The screen beneath still holds the order from before the lost save.
    QTimer::singleShot(0, this, [this] { _close(_payload); });
    co_return false;
}

bool ProductionQtyEditPage::_close(const ProductionPayload& payload)
{
    return popPage(this, QVariant::fromValue(payload));
}

// The upper figures are the run's stored ones, the computed lines follow the typed text. The
// quantity and reason fields are not written here, so what the user typed survives each call.
void ProductionQtyEditPage::_render()
{
    const long long ng = _ngQty();
    _figures->setText(QStringList{labelledNumber("prod_original_processed", _run.processedQty),
                                  labelledNumber("prod_ng", ng), labelledNumber("prod_complete_good", _run.goodQty)}
                          .join(QLatin1Char('\n')));
    // Without the right to edit, the whole correction block disappears, while the figures and the
    // earlier corrections stay readable.
    _correction->setVisible(_payload.canEditQuantity);
    _processedField->setLabel(appText("prod_complete_qty"));
    _computed->setText(labelledNumber("prod_ng", ng) + QLatin1Char('\n')
                       + labelledNumber("prod_complete_good", _computedGood()));
    _reasonLabel->setText(appText("prod_edit_qty_reason"));
    _saveButton->setEnabled(!_busy);
    _saveButton->setText(shownText(appText("prod_edit_qty")));
    _footer->refreshTexts();
}
