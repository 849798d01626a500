/*
 * Shows the permission tree as check boxes and reports each user change by key. The constructor
 * walks sections, groups and children once and registers each tile in _tiles. A click travels from
 * the check box through tileToggled() to whoever listens; a change from code goes through
 * setTicked() and is not reported. No rule between parent and child is applied here, so ticking
 * one tile leaves the others as they are.
 */
#include "ui/admin/permission_tree_view.h"

#include "core/admin/permission_set.h"
#include "core/admin/permission_tree.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QPalette>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Left offsets in pixels: a parent starts at 0, the note at 16 and the children at 32, so the note
// sits between both levels.
constexpr int kNoteIndent = 16;
constexpr int kChildIndent = 32;

QWidget* sectionBand(const QString& titleKey, QWidget* parent)
{
    auto* band = new RoundedPanel(parent->palette().color(QPalette::AlternateBase), QColor(), 8, parent);
    band->setObjectName(QStringLiteral("permissionSectionBand"));
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(12, 8, 12, 8);
    PlainTextLabel* title = plainTextLabel(band, 18, QFont::Bold);
    title->setText(appText(titleKey));
    layout->addWidget(title);
    return band;
}

} // namespace

// The held set is read only while the tiles are built; later changes to it do not reach them.
PermissionTreeView::PermissionTreeView(const PermissionSet& held, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("permissionTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const PermissionSection& section : permissionTree()) {
        layout->addSpacing(8);
        layout->addWidget(sectionBand(section.titleKey, this));
        for (const PermissionGroup& group : section.groups) {
            layout->addWidget(_addTile(this, group.parentKey, held.holds(group.parentKey), true));
            PlainTextLabel* hint = plainTextLabel(this, 12, QFont::Normal, ThemeColor::mutedText);
            hint->setText(appText(group.parentHintKey));
            hint->setContentsMargins(26, 0, 0, 0);
            layout->addWidget(hint);
            // A parent without children gets no note either.
            if (group.childKeys.isEmpty()) {
                continue;
            }
            PlainTextLabel* note = plainTextLabel(this, 12, QFont::Normal, ThemeColor::mutedText);
            note->setObjectName(QStringLiteral("childNote"));
            note->setText(appText(kChildHintKey));
            note->setContentsMargins(kNoteIndent, 4, 0, 0);
            layout->addWidget(note);
            for (const QString& child : group.childKeys) {
                QCheckBox* tile = _addTile(this, child, held.holds(child), false);
                tile->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; }").arg(kChildIndent));
                layout->addWidget(tile);
            }
        }
    }
}

// Creates the tile for one key. The caller places it in the layout.
QCheckBox* PermissionTreeView::_addTile(QWidget* parent, const QString& key, bool held, bool parentKey)
{
    auto* tile = new QCheckBox(shownText(appText(key)), parent);
    tile->setObjectName(key);
    // Set before the signal is connected, so the starting state is not reported as a change.
    tile->setChecked(held);
    QFont font = tile->font();
    font.setBold(parentKey);
    tile->setFont(font);
    connect(tile, &QCheckBox::toggled, this, [this, key](bool ticked) { emit tileToggled(key, ticked); });
    // A second tile with the same key would replace the first in the map, and setTicked() would
    // then reach only the later one.
    _tiles.insert(key, tile);
    return tile;
}

void PermissionTreeView::setTicked(const QString& key, bool ticked)
{
    // A key without a tile gives a null pointer and is ignored.
    if (QCheckBox* box = _tiles.value(key)) {
        // Without the blocker, setChecked() would emit toggled, and the listener that puts a tile
        // back would be called again by its own correction.
        const QSignalBlocker quiet(box);
        box->setChecked(ticked);
    }
}
