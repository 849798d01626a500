/*
 * Lets a work order get its setup mode, or a production setup a new stage count, and hands the
 * resulting payload back to the opener. What is drawn comes from _payload: _create() and
 * _updateStages() send through _send(), store the reply and call _render(). _create() and
 * _confirm() close the screen with the payload, while _updateStages() leaves it open. _busy marks
 * a request under way and keeps these two from starting a second one.
 */
#include "ui/setup/setup_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/setup/setup_stage_of_text.h"
#include "core/setup/setup_status_text.h"
#include "core/setup/setup_write_outcome.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/setup/setup_home_page.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

PlainTextLabel* line(QWidget* parent, const QString& text, int size = 16, QFont::Weight weight = QFont::Normal,
                     const QColor& color = {})
{
    PlainTextLabel* label = plainTextLabel(parent, size, weight, color);
    label->setText(text);
    return label;
}

} // namespace

SetupJobPage::SetupJobPage(const SetupApi& api, SetupPayload payload, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
{
    setObjectName(QStringLiteral("setupJobPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(appNavBar(this, appText("module_setup")));

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // _header and _after hold what _render() throws away and builds again. The count field sits
    // between them, outside both, so clearing them leaves it alone.
    _header = new QVBoxLayout;
    _header->setSpacing(10);
    layout->addLayout(_header);
    // Built once: the typed count survives every redraw and every reply.
    _stageCountField = new LabeledTextField(column);
    _stageCountField->setObjectName(QStringLiteral("stageCountField"));
    // This only advises on-screen keyboards and does not filter the input, so _stageCount() still
    // has to cope with other text.
    _stageCountField->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    // An order without a total starts at 3. _render() does not write this text again, so what the
    // user typed is kept even when a reply carries another total.
    _stageCountField->setText(_payload.totalStages ? QString::number(*_payload.totalStages) : QStringLiteral("3"));
    layout->addWidget(_stageCountField);
    _after = new QVBoxLayout;
    _after->setContentsMargins(0, 10, 0, 0);
    _after->setSpacing(10);
    layout->addLayout(_after);

    _footer = new ModuleNavigationFooter({false, kSetupHomeRoute}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);
    // Comes last because _render() uses the field, both layouts and the footer.
    _render();
}

long long SetupJobPage::_stageCount() const
{
    // " 4 " gives 4; empty text, letters or a number too large for long long give 0, which the
    // callers pass on to the request as it is.
    bool ok = false;
    const long long count = _stageCountField->text().trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

QCoro::Task<std::optional<SetupPayload>> SetupJobPage::_send(QCoro::Task<SetupPayload> request)
{
    QPointer<SetupJobPage> self(this);
    // _busy has to be set before the redraw, since _render() reads it to disable the mode and edit
    // buttons during the wait.
    BusyScope busy(this, _busy);
    _render();
    SetupWriteOutcome outcome = co_await awaitSetupWrite(std::move(request));
    if (!self) {
        co_return std::nullopt;
    }
    // Released before the redraw below, or the buttons would be drawn disabled and stay so after a
    // failure.
    busy.release();
    if (!outcome.payload) {
        // Refused, or a broken connection or an unreadable reply: the screen stays usable.
        _render();
        SnackBar::show(this, [key = outcome.failureKey()] { return appText(key); });
    }
    // Without a payload the caller gets an empty optional and stops. With one, no redraw is done
    // here: the caller stores it first and then draws, so the old state is not offered for use
    // again.
    co_return std::move(outcome.payload);
}

QCoro::Task<void> SetupJobPage::_create(QString mode)
{
    if (_busy) {
        co_return;
    }
    QPointer<SetupJobPage> self(this);
    // Worked out before mode is moved into the request below.
    const bool production = mode == QLatin1String("production");
    // Production with "4" in the field sends 4; a sample sends no count, whatever the field holds.
    std::optional<long long> total = production ? std::optional<long long>(_stageCount()) : std::nullopt;
    std::optional<SetupPayload> payload =
        co_await _send(_api.createWorkflow(_payload.job.controlNo, std::move(mode), total));
    if (!self || !payload) {
        co_return;
    }
    _payload = std::move(*payload);
    _render();
    // The home page receives this payload and opens the stage or sample screen for it.
    popPage(this, QVariant::fromValue(_payload));
}

QCoro::Task<void> SetupJobPage::_updateStages()
{
    if (_busy) {
        co_return;
    }
    QPointer<SetupJobPage> self(this);
    std::optional<SetupPayload> payload = co_await _send(_api.updateStageCount(_payload.job.controlNo, _stageCount()));
    if (!self || !payload) {
        co_return;
    }
    // Storing the reply before drawing makes the stage rows follow the new count, and a later
    // _confirm() hands on this payload, not the one the page was opened with.
    _payload = std::move(*payload);
    _render();
}

void SetupJobPage::_confirm()
{
    popPage(this, QVariant::fromValue(_payload));
}

void SetupJobPage::_render()
{
    clearRebuiltLayout(_header);
    clearRebuiltLayout(_after);
    // The rebuilt widgets get the column as their parent, the same one the lasting field has.
    QWidget* box = _stageCountField->parentWidget();
    const SetupJobInfo& job = _payload.job;
    PlainTextLabel* drawing = line(box, appText("setup_drawing_no") + kFullWidthColon + job.drawingNo, 22, QFont::Bold);
    drawing->setObjectName(QStringLiteral("drawingLine"));
    _header->addWidget(drawing);
    _header->addWidget(line(box, appText("setup_erp_qty") + kFullWidthColon + QString::number(job.quantity)));
    _header->addWidget(
        line(box, appText("setup_current_process") + kFullWidthColon + processNameText(job.currentProcess)));
    if (job.isForceClosed) {
        PlainTextLabel* closed = line(box, appText("setup_job_force_closed"), 16, QFont::Bold, ThemeColor::errorText);
        closed->setObjectName(QStringLiteral("forceClosedNotice"));
        _header->addWidget(closed);
    }
    _header->addSpacing(12);

    _stageCountField->setLabel(appText("setup_total_stages"));
    _stageCountField->setEnabled(_payload.canEditStageCount);
    const auto addNoRightNote = [&] {
        PlainTextLabel* note =
            line(box, appText("setup_no_edit_stage_count"), 14, QFont::Normal, ThemeColor::mutedText);
        note->setObjectName(QStringLiteral("noStageCountRight"));
        _after->addWidget(note);
    };

    if (!_payload.hasWorkflow()) {
        _header->addWidget(line(box, appText("setup_choose_mode"), 18, QFont::Bold));
        _stageCountField->setVisible(true);
        if (!_payload.canEditStageCount) {
            addNoRightNote();
        }
        QPushButton* production = fullWidthButton(box, shownText(appText("setup_mode_production")), 48, "filled");
        production->setObjectName(QStringLiteral("productionModeButton"));
        // Production needs the right to edit the count because it sends one; the sample button
        // below needs only that no request is running.
        production->setEnabled(!_busy && _payload.canEditStageCount);
        connect(production, &QPushButton::clicked, this,
                [this] { fireAndForget(_create(QStringLiteral("production"))); });
        _after->addWidget(production);
        QPushButton* sample = fullWidthButton(box, shownText(appText("setup_mode_sample")), 48, "outlined");
        sample->setObjectName(QStringLiteral("sampleModeButton"));
        sample->setEnabled(!_busy);
        connect(sample, &QPushButton::clicked, this, [this] { fireAndForget(_create(QStringLiteral("sample"))); });
        _after->addWidget(sample);
        // The footer is kept across redraws, so its texts are refreshed instead of being built
        // anew. This branch returns early and has to do it itself.
        _footer->refreshTexts();
        return;
    }

    const bool sample = _payload.mode == QLatin1String("sample");
    PlainTextLabel* mode = line(box, appText(sample ? "setup_mode_sample" : "setup_mode_production"), 18, QFont::Bold);
    mode->setObjectName(QStringLiteral("modeName"));
    _header->addWidget(mode);
    const bool production = _payload.mode == QLatin1String("production");
    _stageCountField->setVisible(production);
    if (production) {
        if (_payload.canEditStageCount) {
            auto* edit = new QPushButton(shownText(appText("edit_stage_count")), box);
            edit->setObjectName(QStringLiteral("editStageCountButton"));
            edit->setFlat(true);
            edit->setEnabled(!_busy);
            connect(edit, &QPushButton::clicked, this, [this] { fireAndForget(_updateStages()); });
            _after->addWidget(edit, 0, Qt::AlignLeft);
        } else {
            addNoRightNote();
        }
        // A missing total is passed on as 0; with a total of 3, the row for stage 2 is worded from
        // 2 and 3.
        const long long total = _payload.totalStages.value_or(0);
        for (const SetupStageInfo& stage : _payload.stages) {
            auto* row = new QWidget(box);
            row->setObjectName(QStringLiteral("stageRow"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 4, 0, 4);
            PlainTextLabel* title = line(row, setupStageOfText(stage.stageNo, total));
            title->setObjectName(QStringLiteral("stageTitle"));
            rowLayout->addWidget(title, 1);
            rowLayout->addWidget(
                line(row, appText(setupStatusText(stage.status)), 14, QFont::Normal, ThemeColor::secondaryText));
            _after->addWidget(row);
        }
    }
    // Drawn only when a workflow exists, so the payload _confirm() returns leads the home page on
    // to a work screen and not back to this one.
    QPushButton* confirm = fullWidthButton(box, shownText(appText("setup_confirm")), 48, "filled");
    confirm->setObjectName(QStringLiteral("confirmModeButton"));
    connect(confirm, &QPushButton::clicked, this, &SetupJobPage::_confirm);
    _after->addWidget(confirm);
    _footer->refreshTexts();
}
