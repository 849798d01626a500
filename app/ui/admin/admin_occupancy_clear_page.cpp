/*
 * Lists the machine occupancies that are active on the server and lets the user end chosen ones.
 * _reload fills _items and prunes _selected, the cards' ticks edit _selected, and _confirmClear
 * turns the ticked items into a confirmed clearing pass and then reloads. _busy covers the pass:
 * it blocks _reload and a second _confirmClear, and _render disables the buttons and ticks from
 * it. _message carries both load failures and the result of a pass, so the order in which it is
 * reset and set matters. The texts load separately and only cause a redraw.
 */
#include "ui/admin/admin_occupancy_clear_page.h"

#include "core/admin/admin_text_keys.h"
#include "core/admin/occupancy_clear_pass.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/admin/admin_home_page.h"
#include "ui/admin/failure_text.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// A suggested item gets a trailing star: machine M1 with code C7 reads "M1 (C7) · " followed by
// its work label, then " ★" if suggestClear is set.
QString itemTitle(const OccupancyActiveItem& item)
{
    QString title = item.machineName + QStringLiteral(" (") + item.machineCode + QStringLiteral(") · ")
        + occupancyWorkLabel(item.workType);
    if (item.suggestClear) {
        title += QStringLiteral(" ★");
    }
    return title;
}

// Six lines are present for any item, even if a value is empty; the fault hint and the flags add
// up to two more. Flags a and b become "flags=a,b".
QString itemSubtitle(const OccupancyActiveItem& item)
{
    QStringList lines{appText("setup_enter_control_no") + kFullWidthColon + item.controlNo,
                      appText("setup_drawing_no") + kFullWidthColon + item.drawingNo,
                      appText("setup_current_process") + kFullWidthColon + item.processName,
                      appText("setup_operator") + kFullWidthColon + item.operatorName,
                      appText("setup_started_at") + kFullWidthColon + item.startedAt,
                      QStringLiteral("table=") + item.runTable + QStringLiteral(" run_id=")
                          + QString::number(item.runId)};
    if (item.isFault) {
        lines.append(appText("occupancy_clear_fault_hint"));
    }
    if (!item.anomalyFlags.isEmpty()) {
        lines.append(QStringLiteral("flags=") + item.anomalyFlags.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('\n'));
}

// Gives one line per item for the confirmation dialog. The run id at the end tells apart two runs
// on the same machine, for example "run#7" and "run#8".
QString summaryLine(const OccupancyActiveItem& item)
{
    return item.machineName + QStringLiteral(" (") + item.machineCode + QStringLiteral(") / ")
        + occupancyWorkLabel(item.workType) + QStringLiteral(" / ") + item.controlNo + QStringLiteral(" / ")
        + item.startedAt + QStringLiteral(" / run#") + QString::number(item.runId);
}

} // namespace

const QStringList& AdminOccupancyClearPage::textKeys()
{
    // Built on the first call and kept, so later calls return the same list. _loadTexts passes it
    // to AppText::load, so a key newly used on this page belongs here too.
    static const QStringList keys = kAdminTextKeys
        + QStringList{"occupancy_manage_title",
                      "occupancy_manage_desc",
                      "occupancy_manage_count",
                      "occupancy_manage_refresh",
                      "occupancy_manage_empty",
                      "occupancy_clear_selected",
                      "occupancy_clear_select_required",
                      "occupancy_clear_confirm_title",
                      "occupancy_clear_confirm_body",
                      "occupancy_clear_confirm_effect",
                      "occupancy_clear_confirm_action",
                      "occupancy_clear_default_reason",
                      "occupancy_clear_done",
                      "occupancy_clear_failed",
                      "occupancy_clear_fault_hint",
                      "occupancy_manage_no_permission",
                      "dialog_cancel",
                      "field_work_setup",
                      "field_work_production",
                      "field_work_sample_active",
                      "machine_fault",
                      "setup_enter_control_no",
                      "setup_drawing_no",
                      "setup_current_process",
                      "setup_operator",
                      "setup_started_at",
                      "machine_status_load_failed",
                      "nas_connection_failed"};
    return keys;
}

AdminOccupancyClearPage::AdminOccupancyClearPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _api(session.cookie, session.language)
    , _frame(this, {.footer = {.moduleHomeRoute = kAdminHomeRoute}})
{
    setObjectName(QStringLiteral("adminOccupancyClearPage"));
    QWidget* column = _frame.column();
    QVBoxLayout* rows = _frame.rows();
    _description = plainTextLabel(column, 15);
    rows->addWidget(_description);
    rows->addSpacing(8);
    _count = plainTextLabel(column, 14);
    _count->setObjectName(QStringLiteral("countLine"));
    rows->addWidget(_count);
    rows->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    _refresh = new QPushButton(column);
    _refresh->setObjectName(QStringLiteral("refreshButton"));
    _refresh->setProperty("outlined", true);
    connect(_refresh, &QPushButton::clicked, this, [this] { fireAndForget(_reload()); });
    actions->addWidget(_refresh);
    _clear = new QPushButton(column);
    _clear->setObjectName(QStringLiteral("clearSelectedButton"));
    _clear->setProperty("filled", true);
    _clear->setProperty("destructive", true);
    connect(_clear, &QPushButton::clicked, this, [this] { fireAndForget(_confirmClear()); });
    actions->addWidget(_clear);
    actions->addStretch(1);
    rows->addLayout(actions);
    rows->addSpacing(12);
    _messageLine = _frame.addMessageLine(QStringLiteral("messageLine"), ThemeColor::danger);
    rows->addSpacing(12);
    _cards = _frame.addFeed(8);

    // The widgets above must exist by now, as _render writes to them without a check.
    _render();
    // Texts and items are requested independently, so neither waits for the other; whichever ends
    // last redraws with both.
    fireAndForget(_loadTexts());
    fireAndForget(_reload());
}

QCoro::Task<void> AdminOccupancyClearPage::_loadTexts()
{
    QPointer<AdminOccupancyClearPage> self(this);
    co_await AppText::load(_language, textKeys());
    if (self) {
        _render();
    }
}

QCoro::Task<void> AdminOccupancyClearPage::_reload()
{
    if (_busy) {
        co_return;
    }
    QPointer<AdminOccupancyClearPage> self(this);
    _loading = true;
    _message.reset();
    _render();
    try {
        std::vector<OccupancyActiveItem> items = co_await _api.listActive();
        if (!self) {
            co_return;
        }
        _items = std::move(items);
        // A tick survives only if its item is still listed and still clearable. With A, B and C
        // ticked, and a reply in which B is no longer clearable and C is missing, only A stays
        // ticked.
        QSet<QString> kept;
        for (const OccupancyActiveItem& item : _items) {
            if (item.clearable && _selected.contains(occupancyItemKey(item))) {
                kept.insert(occupancyItemKey(item));
            }
        }
        _selected = kept;
    } catch (const std::exception& failure) {
        if (!self) {
            co_return;
        }
        // _items and _selected keep their earlier values, so the old list stays on screen under
        // the message.
        _message = failureText<OccupancyManageException>(failure, "machine_status_load_failed");
    }
    _loading = false;
    _render();
}

QCoro::Task<void> AdminOccupancyClearPage::_confirmClear()
{
    if (_busy) {
        co_return;
    }
    // The items are copied, because _items can be replaced while the dialog is open.
    std::vector<OccupancyActiveItem> chosen;
    std::copy_if(_items.begin(), _items.end(), std::back_inserter(chosen), [this](const OccupancyActiveItem& item) {
        return item.clearable && _selected.contains(occupancyItemKey(item));
    });
    if (chosen.empty()) {
        _message = appText("occupancy_clear_select_required");
        _render();
        co_return;
    }
    QStringList summary;
    for (const OccupancyActiveItem& item : chosen) {
        summary.append(summaryLine(item));
    }
    QPointer<AdminOccupancyClearPage> self(this);
    const bool confirmed = co_await showConfirmDialog(
        this, appText("occupancy_clear_confirm_title"),
        appText("occupancy_clear_confirm_body") + QStringLiteral("\n\n") + summary.join(QLatin1Char('\n'))
            + QStringLiteral("\n\n") + appText("occupancy_clear_confirm_effect"),
        appText("dialog_cancel"), appText("occupancy_clear_confirm_action"), ConfirmStyle::destructive);
    // Another call may have set _busy while this one waited for the answer, so it is tested again.
    if (!self || !confirmed || _busy) {
        co_return;
    }
    // Set only after the confirmation, so a cancelled dialog leaves nothing to undo. The redraw
    // then disables ticks and buttons for the duration of the pass.
    BusyScope busy(this, _busy);
    _render();
    // The pass keeps its own client and items: it ends even when this screen is gone.
    const OccupancyClearOutcome outcome =
        co_await runOccupancyClearPass(_api, std::move(chosen), appText("occupancy_clear_default_reason"));
    if (!self) {
        co_return;
    }
    // Released first because _reload returns at once while _busy is set: the list would keep
    // showing the cleared items and the buttons would stay disabled.
    busy.release();
    co_await _reload();
    if (!self) {
        co_return;
    }
    // Written after the reload, because _reload resets _message and would wipe the result. With
    // two items cleared, {n} becomes 2; the last error, if there is one, follows on its own line.
    QString done = appText("occupancy_clear_done").replace(QStringLiteral("{n}"), QString::number(outcome.cleared));
    if (!outcome.lastError.isEmpty()) {
        done += QLatin1Char('\n') + outcome.lastError;
    }
    _message = done;
    _render();
}

void AdminOccupancyClearPage::_render()
{
    _frame.render(appText("occupancy_manage_title"), _loading);
    _description->setText(appText("occupancy_manage_desc"));
    _count->setText(
        appText("occupancy_manage_count").replace(QStringLiteral("{n}"), QString::number(qlonglong(_items.size()))));
    _refresh->setText(appText("occupancy_manage_refresh"));
    _refresh->setEnabled(!_busy);
    _clear->setText(appText("occupancy_clear_selected"));
    _clear->setEnabled(!_busy);
    // Visibility follows whether _message is set, not its text; value_or only supplies something
    // to write while it is unset.
    _messageLine->setText(_message.value_or(QString()));
    _messageLine->setVisible(_message.has_value());
    if (_items.empty()) {
        _cards->setCards(1, [](qsizetype) -> QWidget* {
            PlainTextLabel* empty = plainTextLabel(nullptr, 15, QFont::Normal, ThemeColor::secondaryText);
            empty->setObjectName(QStringLiteral("emptyText"));
            empty->setText(appText("occupancy_manage_empty"));
            return empty;
        });
        return;
    }
    // The count and the index both refer to _items, so a new list has to be followed by _render
    // before the feed builds further cards.
    _cards->setCards(qsizetype(_items.size()), [this](qsizetype index) -> QWidget* {
        const OccupancyActiveItem& item = _items[size_t(index)];
        auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline);
        card->setObjectName(QStringLiteral("occupancyCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 12, 16, 12);
        row->setSpacing(12);
        const QString key = occupancyItemKey(item);
        auto* tick = new QCheckBox(card);
        tick->setObjectName(QStringLiteral("occupancyTick"));
        tick->setProperty("itemKey", key);
        // Restored from _selected before the signal is connected, so this does not run the
        // handler. The ticks thus survive the rebuilding of the cards.
        tick->setChecked(_selected.contains(key));
        tick->setEnabled(item.clearable && !_busy);
        // The lambda keeps the key rather than the item, because _items may be replaced while the
        // card lives. No redraw is needed, as the box already shows its new state.
        connect(tick, &QCheckBox::toggled, this, [this, key](bool ticked) {
            if (ticked) {
                _selected.insert(key);
            } else {
                _selected.remove(key);
            }
        });
        row->addWidget(tick, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(4);
        PlainTextLabel* title = plainTextLabel(card, 15, QFont::Bold);
        title->setText(itemTitle(item));
        text->addWidget(title);
        PlainTextLabel* subtitle = plainTextLabel(card, 13, QFont::Normal, ThemeColor::secondaryText);
        subtitle->setObjectName(QStringLiteral("occupancySubtitle"));
        subtitle->setText(itemSubtitle(item));
        text->addWidget(subtitle);
        row->addLayout(text, 1);
        return card;
    });
}
