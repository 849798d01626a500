/*
 * Shows one abnormal pause in full, with its audit entries, and lets a permitted user correct it.
 * The constructor builds the fixed widgets, draws the loading state and starts _load, which stores
 * the server's answer in _record and _canManage. _render then draws everything from those members,
 * so a change to them shows only after it is called. _edit opens the correction dialog and reads
 * the record again after a save. Both coroutines test a QPointer after awaiting, since the page
 * may be gone by then.
 */
#include "ui/production/production_abnormal_detail_page.h"

#include "core/auth/production_abnormal_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_abnormal_record.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/production/production_abnormal_card.h"
#include "ui/production/production_abnormal_correction_dialog.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

ProductionAbnormalDetailPage::ProductionAbnormalDetailPage(const Session& session, const ProductionApi& api,
                                                           long long abnormalId, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(api)
    , _abnormalId(abnormalId)
{
    setObjectName(QStringLiteral("productionAbnormalDetailPage"));
    // Created before the frame, because it is passed to the navigation bar's options below.
    _editButton = new QToolButton(this);
    _editButton->setObjectName(QStringLiteral("editButton"));
    _editButton->setIcon(toolkitIcon(ToolkitIcon::Edit));
    _editButton->setIconSize(QSize(24, 24));
    _editButton->setAutoRaise(true);
    connect(_editButton, &QToolButton::clicked, this, [this] { fireAndForget(_edit()); });
    const LoadingScreenFrame frame =
        loadingScreenFrame(this, QString(), AppNavBarOptions{{_editButton}, true, NavStep::standard});
    _bar = frame.bar;

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    layout->addWidget(_errorLine);

    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, column);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 14, 16, 14);
    cardLayout->setSpacing(6);
    auto* statusRow = new QHBoxLayout;
    _statusIcon = new QLabel(card);
    statusRow->addWidget(_statusIcon);
    _reasonLabel = plainTextLabel(card, 18, QFont::Bold);
    _reasonLabel->setObjectName(QStringLiteral("reasonLabel"));
    statusRow->addWidget(_reasonLabel, 1);
    _statusWord = plainTextLabel(card, 15, QFont::Bold);
    _statusWord->setObjectName(QStringLiteral("statusWord"));
    _statusWord->setWordWrap(false);
    statusRow->addWidget(_statusWord);
    cardLayout->addLayout(statusRow);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    setTextColor(divider, ThemeColor::divider);
    cardLayout->addWidget(divider);
    // Stays empty here; _render fills this layout and _audits again each time.
    _lines = new QVBoxLayout;
    _lines->setSpacing(4);
    cardLayout->addLayout(_lines);
    _hint = plainTextLabel(card, 13, QFont::Normal, ThemeColor::mutedText);
    _hint->setObjectName(QStringLiteral("hintLine"));
    cardLayout->addWidget(_hint);
    layout->addWidget(card);

    _auditHeading = plainTextLabel(column, 16, QFont::Bold);
    layout->addWidget(_auditHeading);
    _audits = new QVBoxLayout;
    _audits->setSpacing(6);
    layout->addLayout(_audits);
    layout->addStretch(1);
    // This becomes the page at index 1 of the stack, which _render selects once loading has ended.
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    // Draws the loading state first, so the page has a defined look while the texts and the record
    // are fetched.
    _render();
    fireAndForget(_load());
}

// Editing needs all four: the pause has ended, it was not ended by a close, the server's reply
// allows it, and the session has the right. The button, the hint and _edit all ask here, so they
// agree.
bool ProductionAbnormalDetailPage::_canEdit() const
{
    return !productionAbnormalIsOpen(_record) && !productionAbnormalEndedByClose(_record) && _canManage
        && canManageProductionAbnormal(_session);
}

QCoro::Task<void> ProductionAbnormalDetailPage::_load()
{
    // One read at a time; one asked for meanwhile (after a save) runs when it ends, so that the
    // record shown is never older than the last save.
    if (_reading) {
        _readAgain = true;
        co_return;
    }
    QPointer<ProductionAbnormalDetailPage> self(this);
    BusyScope reading(this, _reading);
    // Awaited before the first reply is drawn, so that the labels have their texts by then.
    co_await AppText::load(_session.language, kProductionAbnormalHistoryLanguageKeys);
    if (!self) {
        co_return;
    }
    do {
        // Cleared before the request goes out. If a save ends during the await, its _load call
        // sets the flag again and the loop makes another pass; clearing it afterwards would lose
        // that call.
        _readAgain = false;
        // A later load keeps the record on screen until its answer arrives.
        try {
            const Json reply = co_await _api.abnormalDetail(_abnormalId);
            if (!self) {
                co_return;
            }
            const Json& item = jsonMember(reply, "item");
            // Anything but an object becomes an empty one, so the lookups in _render always work
            // on an object.
            _record = item.is_object() ? item : Json::object();
            // The permission stands beside the item in the reply and not in it, so it is stored
            // separately from the record.
            _canManage = jsonFlag(reply, "can_manage", FlagRule::TrueOnly);
            _error.clear();
        } catch (const std::exception& error) {
            if (self) {
                // Only the message changes: the record and permission of an earlier read stay and
                // are shown below the error line.
                _error = productionAbnormalLoadErrorText(error);
            }
        }
        if (!self) {
            co_return;
        }
        // Ends the loading state after a failure too, because the error line lies on the content
        // page and would otherwise stay covered.
        _loading = false;
        _render();
    } while (_readAgain);
}

QCoro::Task<void> ProductionAbnormalDetailPage::_edit()
{
    // Asked again here because the record may have changed since the button was drawn; _editing
    // keeps a second click from opening another dialog.
    if (!_canEdit() || _editing) {
        co_return;
    }
    QPointer<ProductionAbnormalDetailPage> self(this);
    _editing = true;
    // A record without a reason code starts as "other", for which the dialog then demands a note.
    const ProductionAbnormalCorrection start{jsonTextOpt(_record, "reason_code").value_or(QStringLiteral("other")),
                                             jsonText(_record, "note"), jsonText(_record, "resume_note")};
    // A save whose answer was lost reads the record again behind the dialog, which stays open.
    std::function<void()> reread = [this] { fireAndForget(_load()); };
    const bool saved =
        co_await showProductionAbnormalCorrectionDialog(this, _api, _abnormalId, start, std::move(reread));
    if (!self) {
        co_return;
    }
    // Reset after a cancel as well as a save, or the page could not be edited again.
    _editing = false;
    if (saved) {
        // If a read is already running, this call only marks it for another pass and returns at
        // once.
        co_await _load();
    }
}

void ProductionAbnormalDetailPage::_addLine(const char* key, const QString& value)
{
    // A blank value hides the whole line, its label too.
    if (value.trimmed().isEmpty()) {
        return;
    }
    // Created without a parent; adding it to the layout gives it to the card.
    PlainTextLabel* line = plainTextLabel(nullptr, 15);
    line->setObjectName(QStringLiteral("detailLine"));
    line->setText(appText(key) + kFullWidthColon + value.trimmed());
    _lines->addWidget(line);
}

void ProductionAbnormalDetailPage::_render()
{
    _bar->titleLabel()->setText(appText("abnormal_history_detail"));
    _editButton->setToolTip(appText("abnormal_history_edit"));
    // Hidden during the first load, when there is no record yet to judge the right by.
    _editButton->setVisible(!_loading && _canEdit());
    _body->setCurrentIndex(_loading ? 0 : 1);
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());

    const bool open = productionAbnormalIsOpen(_record);
    const QColor color = productionAbnormalStatusColor(open);
    _statusIcon->setPixmap(toolkitIcon(open ? ToolkitIcon::Pause : ToolkitIcon::CheckCircle, color).pixmap(28, 28));
    _reasonLabel->setText(productionAbnormalReasonLabel(jsonText(_record, "reason_code")));
    _statusWord->setText(productionAbnormalStatusText(_record));
    setTextColor(_statusWord, color);

    // The old lines are removed first, as each render adds the whole set again and a reload would
    // otherwise show it twice.
    clearRebuiltLayout(_lines);
    _addLine("prod_job_no", jsonText(_record, "control_no"));
    _addLine("setup_drawing_no", jsonText(_record, "drawing_no"));
    _addLine("setup_machine_no", jsonText(_record, "machine_name"));
    _addLine("setup_process", processNameText(jsonText(_record, "process_name")));
    _addLine("setup_stage", jsonText(_record, "stage_no"));
    _addLine("prod_abnormal_started_at", jsonText(_record, "paused_at"));
    // The same resumed_at value gets a different label when the pause was ended by a close and not
    // resumed.
    _addLine(productionAbnormalEndedByClose(_record) ? "abnormal_history_force_closed_at"
                                                     : "abnormal_history_resumed_at",
             jsonText(_record, "resumed_at"));
    _addLine("prod_abnormal_reported_by", jsonText(_record, "started_by_name"));
    _addLine("abnormal_history_resumed_by", jsonText(_record, "resumed_by_name"));
    _addLine("abnormal_history_wall_time", productionAbnormalDuration(jsonMember(_record, "wall_pause_seconds")));
    _addLine("abnormal_history_effective_time",
             productionAbnormalDuration(jsonMember(_record, "effective_pause_seconds")));
    _addLine("prod_abnormal_note", jsonText(_record, "note"));
    _addLine("prod_abnormal_resume_note_optional", jsonText(_record, "resume_note"));
    _hint->setText(appText(_canEdit() ? "abnormal_history_edit" : "abnormal_history_read_only"));

    _auditHeading->setText(appText("abnormal_history_audit"));
    // Cleared like the lines above, which also removes an earlier "no audit" text once entries
    // arrive.
    clearRebuiltLayout(_audits);
    const std::vector<Json> audits = jsonObjectList(_record, "audits");
    if (audits.empty()) {
        PlainTextLabel* none = plainTextLabel(nullptr, 14, QFont::Normal, ThemeColor::mutedText);
        none->setObjectName(QStringLiteral("noAudit"));
        none->setText(appText("abnormal_history_no_audit"));
        _audits->addWidget(none);
    }
    for (const Json& audit : audits) {
        // Each entry is a widget of its own, so its icon and texts belong to it and go with it
        // when the list is cleared.
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("auditEntry"));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(entry);
        icon->setPixmap(toolkitIcon(ToolkitIcon::Edit, ThemeColor::secondaryText).pixmap(22, 22));
        // Aligned to the top, so the icon stays beside the reason when the text wraps over several
        // lines.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        PlainTextLabel* title = plainTextLabel(entry, 15, QFont::Bold);
        title->setObjectName(QStringLiteral("auditReason"));
        title->setText(jsonText(audit, "reason"));
        texts->addWidget(title);
        PlainTextLabel* subtitle = plainTextLabel(entry, 13, QFont::Normal, ThemeColor::secondaryText);
        subtitle->setObjectName(QStringLiteral("auditBy"));
        subtitle->setText(jsonText(audit, "changed_by_name") + QStringLiteral(u"　") + jsonText(audit, "created_at"));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        _audits->addWidget(entry);
    }
}
