/*
 * Turns one process record into a tile of the step list. offlineProcessTileValues() settles the
 * texts and flags from the JSON, the scope and the selected id, and the OfflineProcessTile
 * constructor lays them out without looking at the record again. The enabled flag drives fill,
 * icons, text colour and whether the tile reacts. A tile is never updated after construction, so a
 * changed step or selection needs a new one.
 */
#include "ui/field_work/offline_process_tile.h"

#include "core/field_work/offline_process_rules.h"
#include "core/field_work/offline_work_order.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Disabled is tested first, so a locked step stays grey even when it is the selected one.
QColor tileFill(const OfflineProcessTileValues& values)
{
    if (!values.enabled) {
        return ThemeColor::panelFill;
    }
    return values.selected ? ThemeColor::badgeFill : ThemeColor::cardFill;
}

QLabel* iconLabel(QWidget* parent, ToolkitIcon icon, const QColor& color, int size)
{
    auto* label = new QLabel(parent);
    label->setPixmap(toolkitIcon(icon, color).pixmap(size, size));
    return label;
}

} // namespace

OfflineProcessTileValues offlineProcessTileValues(const Json& process, ProcessWorkScope scope,
                                                  std::optional<long long> selectedProcessId)
{
    OfflineProcessTileValues values;
    const QString label = jsonText(process, "process_label");
    values.title = label.isEmpty() ? jsonText(process, "process_name") : label;
    values.enabled = offlineProcessWorkable(process, scope);
    // The presence test comes first, so the optional is only read when a step is selected; with
    // none selected, no tile is marked.
    values.selected = selectedProcessId && jsonInt(process, "id") == *selectedProcessId;
    // Scope is tested before the work state, so a step of the other area names the entry it needs
    // instead of seeming to wait for an earlier step. Seen from area 2, such a step asks for the
    // area 1 entry, and the reverse.
    if (!belongsToScope(process, scope)) {
        values.subtitle = appText(scope == ProcessWorkScope::area2Offline ? "process_requires_area1_entry"
                                                                          : "process_requires_area2_entry");
    } else if (values.enabled) {
        // A step with 30 pieces processed and 20 available puts 30 in {done} and 20 in {left}.
        values.subtitle = appText("offline_work_tile_progress")
                              .replace(QStringLiteral("{done}"), QString::number(offlineProcessedQty(process)))
                              .replace(QStringLiteral("{left}"), QString::number(offlineAvailableQty(process)));
    } else {
        values.subtitle = appText("waiting_previous_process");
    }
    return values;
}

OfflineProcessTile::OfflineProcessTile(const OfflineProcessTileValues& values, QWidget* parent)
    : TappableCard(tileFill(values), ThemeColor::tileOutline, parent)
    , _values(values)
{
    // Qt sends no mouse or key input to a disabled widget, so a locked tile cannot be chosen.
    setEnabled(values.enabled);
    if (!values.enabled) {
        setCursor(Qt::ArrowCursor);
    }
    const QColor iconColor = values.enabled ? ThemeColor::badgeText : ThemeColor::disabledText;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    layout->addWidget(
        iconLabel(this, values.enabled ? ToolkitIcon::PrecisionManufacturing : ToolkitIcon::Lock, iconColor, 24));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    PlainTextLabel* title = plainTextLabel(this, 16, QFont::Bold, values.enabled ? QColor() : ThemeColor::disabledText);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setText(values.title);
    texts->addWidget(title);
    PlainTextLabel* subtitle = plainTextLabel(this, 14, QFont::Normal, ThemeColor::secondaryText);
    subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    subtitle->setText(values.subtitle);
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all spare width and keeps the last icon at the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(values.enabled ? iconLabel(this, ToolkitIcon::ChevronRight, ThemeColor::chevron, 22)
                                     : iconLabel(this, ToolkitIcon::Lock, ThemeColor::disabledChevron, 20));
}
