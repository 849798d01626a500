/*
 * Shows one machine from the stored _item, which _load fetches and _render writes out in full
 * together with _error and _loading. The constructor builds the lasting widgets, renders once and
 * starts the first load; each press of refresh starts another. Loads may overlap, and _generation
 * decides whose result may be stored. Headings and fixed lines are kept and given new text, while
 * the work lines and both history lists are cleared and rebuilt at each render.
 */
#include "ui/war_room/war_room_machine_detail_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/war_room/war_room_text_keys.h"
#include "core/war_room/war_room_view_values.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"
#include "ui/war_room/war_room_history_entry.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// QColor built from such a number ignores the alpha byte, so these six-digit values are opaque.
const QColor kOpenPauseColor(0xEF6C00);
const QColor kClosedPauseColor(0x2E7D32);
const QColor kFaultColor(0xC62828);

PlainTextLabel* heading(QWidget* parent, int pixelSize)
{
    PlainTextLabel* label = plainTextLabel(parent, pixelSize, QFont::Bold);
    label->setObjectName(QStringLiteral("heading"));
    return label;
}

PlainTextLabel* emptyListText(const QString& text)
{
    // Made without a parent; the layout it is added to gives it one.
    PlainTextLabel* label = plainTextLabel(nullptr, 14, QFont::Normal, ThemeColor::mutedText);
    label->setObjectName(QStringLiteral("emptyListText"));
    label->setText(text);
    return label;
}

} // namespace

const QStringList& WarRoomMachineDetailPage::textKeys()
{
    return warRoomTextKeys();
}

WarRoomMachineDetailPage::WarRoomMachineDetailPage(WarRoomApi api, QString machineCode, QString lang, QWidget* parent)
    : QWidget(parent)
    , _api(std::move(api))
    , _machineCode(std::move(machineCode))
    , _lang(std::move(lang))
{
    setObjectName(QStringLiteral("warRoomMachineDetailPage"));
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_load()); });
    // The title starts empty because the texts may not be loaded yet; _render fills it in.
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // _render shows this page by index 1 and the loading view by index 0, so the order of the
    // pages in _body matters.
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    _errorLine = plainTextLabel(column, 15, QFont::Bold, ThemeColor::errorText);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    _errorLine->setMaximumLines(3);
    layout->addWidget(_errorLine);
    _name = plainTextLabel(column, 26, QFont::Bold);
    _name->setObjectName(QStringLiteral("machineName"));
    _name->setMaximumLines(2);
    layout->addWidget(_name);
    _code = plainTextLabel(column, 15, QFont::Normal, ThemeColor::mutedText);
    _code->setObjectName(QStringLiteral("machineCode"));
    layout->addWidget(_code);

    auto* card = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, column);
    card->setObjectName(QStringLiteral("currentWorkCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->setSpacing(8);
    _currentWorkTitle = heading(card, 18);
    cardLayout->addWidget(_currentWorkTitle);
    // A layout of its own for the changing lines, so that clearing it leaves the card's title and
    // hint in place.
    _currentWork = new QVBoxLayout;
    _currentWork->setSpacing(6);
    cardLayout->addLayout(_currentWork);
    _readOnlyHint = plainTextLabel(card, 14, QFont::Normal, ThemeColor::mutedText);
    _readOnlyHint->setObjectName(QStringLiteral("readOnlyHint"));
    cardLayout->addWidget(_readOnlyHint);
    layout->addWidget(card);

    _abnormalHeading = heading(column, 20);
    layout->addWidget(_abnormalHeading);
    _abnormals = new QVBoxLayout;
    _abnormals->setSpacing(8);
    layout->addLayout(_abnormals);
    _faultHeading = heading(column, 20);
    layout->addWidget(_faultHeading);
    _faults = new QVBoxLayout;
    _faults->setSpacing(8);
    layout->addLayout(_faults);
    layout->addStretch(1);

    // _render writes to every label and list layout, so it can run only after all of them exist.
    // _load comes last for the same reason, since it ends in _render.
    _render();
    fireAndForget(_load());
}

QCoro::Task<void> WarRoomMachineDetailPage::_load()
{
    // The page can be closed while the coroutine waits. The pointer turns null then, and it is
    // tested after each wait before a member is touched.
    QPointer<WarRoomMachineDetailPage> self(this);
    // Each load takes the next number and may store its result only while that number is still the
    // newest. If refresh is pressed during load 1, load 2 sets the counter to 2, and the reply to
    // load 1 is dropped because 1 is not 2.
    const int generation = ++_generation;
    co_await AppText::load(_lang, textKeys());
    if (!self) {
        co_return;
    }
    // The copy lives in the coroutine's frame, so the object making the request outlasts a page
    // that is closed meanwhile.
    const WarRoomApi api = _api;
    try {
        WarRoomMachineDetail item = co_await api.detail(_machineCode);
        if (!self || generation != _generation) {
            co_return;
        }
        // Replaced only on success: after a failed refresh the earlier data stays on the page,
        // with the error line above it.
        _item = std::move(item);
        _error.clear();
    } catch (const WarRoomApiException& error) {
        // A failure also arrives after a wait, so it needs the same test; otherwise an old load's
        // error could cover a newer load's result.
        if (!self || generation != _generation) {
            co_return;
        }
        _error = appText(error.messageKey);
    } catch (const std::exception&) {
        if (!self || generation != _generation) {
            co_return;
        }
        _error = appText("war_room_load_failed");
    }
    // Reached after success and failure alike. Nothing sets _loading again, so a later refresh
    // leaves the page's content in view instead of going back to the loading view.
    _loading = false;
    _render();
}

void WarRoomMachineDetailPage::_render()
{
    _title->setText(appText("war_room_machine_detail"));
    _body->setCurrentIndex(_loading ? 0 : 1);
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    // A missing name, or one of blanks only, falls back to the machine code. Trimming serves the
    // test alone; the name is shown as it came.
    _name->setText(_item.machineName && !_item.machineName->trimmed().isEmpty() ? *_item.machineName : _machineCode);
    _code->setText(_machineCode);
    _currentWorkTitle->setText(appText("war_room_current_work"));
    _readOnlyHint->setText(appText("war_room_read_only_hint"));
    _renderCurrentWork();
    _renderHistory();
}

void WarRoomMachineDetailPage::_renderCurrentWork()
{
    // Without this, each render would add its lines below those of the one before.
    clearRebuiltLayout(_currentWork);
    QStringList lines;
    lines << appText("war_room_status") + QStringLiteral("：") + warRoomStatusLabel(_item.statusGroup);
    // The table holds pointers into _item, so no value is copied; _item must not change while the
    // loop runs. Its order is the order of the lines on the page.
    const std::pair<const char*, const Json*> work[] = {
        {"prod_job_no", &_item.controlNo},        {"setup_drawing_no", &_item.drawingNo},
        {"war_room_process", &_item.processName}, {"war_room_stage", &_item.stageNo},
        {"prod_started_by", &_item.operatorName}, {"prod_start_at", &_item.startAt},
    };
    for (const auto& [labelKey, value] : work) {
        // A field for which no line comes back is left out altogether, label included.
        if (const std::optional<QString> line = warRoomDetailLine(appText(labelKey), *value)) {
            lines << *line;
        }
    }
    // Zero or a negative number gives no elapsed line.
    if (const long long elapsed = warRoomAsInt(_item.elapsedSeconds); elapsed > 0) {
        lines << appText("war_room_elapsed") + QStringLiteral("：") + warRoomDuration(elapsed);
    }
    // The time its order stood closed, which the working time leaves out as it does a pause.
    for (const WarRoomClosedStretch& stretch : _item.closedStretches) {
        lines << appText("prod_force_closed_intervals") + QStringLiteral("：") + stretch.from + QStringLiteral(" → ")
                + stretch.to + QStringLiteral("　") + warRoomDuration(stretch.seconds);
    }
    for (const QString& text : lines) {
        PlainTextLabel* line = plainTextLabel(nullptr, 15);
        line->setObjectName(QStringLiteral("workLine"));
        line->setMaximumLines(2);
        line->setText(text);
        _currentWork->addWidget(line);
    }
}

void WarRoomMachineDetailPage::_renderHistory()
{
    _abnormalHeading->setText(appText("war_room_recent_abnormal"));
    clearRebuiltLayout(_abnormals);
    for (const WarRoomAbnormal& abnormal : _item.recentAbnormals) {
        // A pause still open gets an orange pause sign, an ended one a green check mark. The line
        // break in the subtitle puts the start on its first line and the duration on its second.
        _abnormals->addWidget(new WarRoomHistoryEntry(
            abnormal.isOpen ? ToolkitIcon::PauseCircle : ToolkitIcon::CheckCircle,
            abnormal.isOpen ? kOpenPauseColor : kClosedPauseColor, productionAbnormalReasonLabel(abnormal.reasonCode),
            abnormal.pausedAt + QLatin1Char('\n') + warRoomDuration(abnormal.effectivePauseSeconds)));
    }
    // The placeholder goes into the list's own layout, so the next render clears it like any
    // entry.
    if (_item.recentAbnormals.empty()) {
        _abnormals->addWidget(emptyListText(appText("war_room_no_recent_abnormal")));
    }
    _faultHeading->setText(appText("war_room_recent_fault"));
    clearRebuiltLayout(_faults);
    for (const WarRoomFault& fault : _item.recentFaults) {
        // The general fault text stands in only when there is no status at all; an empty status
        // would be shown as it is.
        _faults->addWidget(new WarRoomHistoryEntry(ToolkitIcon::Wrench, kFaultColor,
                                                   fault.status.value_or(appText("war_room_fault")),
                                                   fault.faultStartedAt + QLatin1Char('\n') + fault.replacedParts));
    }
    if (_item.recentFaults.empty()) {
        _faults->addWidget(emptyListText(appText("war_room_no_recent_fault")));
    }
}
