/*
 * Builds the home screen's cards for one session, once, in the constructor: first the shortcuts,
 * then three module sections. Access checks and visibleHomeModules decide which cards exist, and
 * _card makes each one and ties its click to openHomeFirstScreen. Module cards go either straight
 * into the column or into a grid that chooses its column count from its own width. A different
 * session needs a new widget.
 */
#include "ui/main/home_module_sections.h"

#include "core/l10n/app_text.h"
#include "ui/main/home_card.h"
#include "ui/main/home_module_icon.h"
#include "ui/main/home_openers.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kWideCardHeight = 118;
constexpr int kCardGap = 10;
constexpr int kSectionGap = 16;
// Grid tiles share one height; stacked in one column, cards keep their own.
constexpr TileGridMetrics kGridMetrics{.tileHeight = 108, .columnSpacing = 12, .rowSpacing = 12, .stackSpacing = 10};

QLabel* heading(const QString& key, QWidget* parent)
{
    auto* label = new PlainTextLabel(parent);
    label->setWordWrap(false);
    label->setText(appText(key));
    label->setObjectName(QStringLiteral("heading_") + key);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    label->setFont(font);
    return label;
}

} // namespace

// Both limits belong to the wider layout: 599 gives one column, 600 gives two, 1099 still two and
// 1100 three.
int homeModuleGridColumns(qreal contentWidth)
{
    if (contentWidth >= 1100) {
        return 3;
    }
    return contentWidth >= 600 ? 2 : 1;
}

int HomeModuleSections::gridColumns() const
{
    return homeModuleGridColumns(width());
}

HomeModuleSections::HomeModuleSections(Session session, QWidget* parent)
    : QWidget(parent)
    , _session(std::move(session))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _addShortcuts(column);
    _addSection(column, AppModuleArea::area1, QStringLiteral("area1_title"));
    _addSection(column, AppModuleArea::area2, QStringLiteral("area2_title"));
    _addSection(column, AppModuleArea::sharedManagement, QStringLiteral("shared_management_title"));
    // The stretch takes up spare height at the bottom, so the cards stay together at the top.
    column->addStretch(1);
}

// The trigger names the table line in home_openers that the click opens, and also the card's
// object name. The lambda keeps its own copy, since the caller's string may be gone by the time of
// the click.
HomeCard* HomeModuleSections::_card(HomeCard::Kind kind, ToolkitIcon icon, const QString& titleKey,
                                    const QString& descKey, const QString& trigger)
{
    auto* card = new HomeCard(kind, icon, appText(titleKey), appText(descKey), this);
    card->setObjectName(QStringLiteral("card_") + trigger);
    connect(card, &HomeCard::clicked, this, [this, trigger] { openHomeFirstScreen(trigger, _session, this); });
    return card;
}

void HomeModuleSections::_addShortcuts(QVBoxLayout* column)
{
    struct Shortcut {
        bool visible;
        HomeCard::Kind kind;
        ToolkitIcon icon;
        QString key;
    };
    // The array order is the order on screen, and the heading test below reads the first three
    // entries by index, so moving a line changes that test too.
    const Shortcut shortcuts[] = {
        {hasFieldWorkAccess(_session), HomeCard::Kind::tintedShortcut, ToolkitIcon::QrScanner,
         QStringLiteral("field_work")},
        {hasJobQrWorkAccess(_session), HomeCard::Kind::shortcut, ToolkitIcon::DocumentScanner,
         QStringLiteral("job_qr_work")},
        {hasArea1WorkAccess(_session), HomeCard::Kind::shortcut, ToolkitIcon::ShippingTruck,
         QStringLiteral("outsource_work")},
        {hasOutsourceOrderAccess(_session), HomeCard::Kind::shortcut, ToolkitIcon::Receipt,
         QStringLiteral("outsource_order")},
    };
    // The outsourcing-orders card alone shows no heading.
    if (shortcuts[0].visible || shortcuts[1].visible || shortcuts[2].visible) {
        column->addWidget(heading(QStringLiteral("home_shortcuts"), this));
        column->addSpacing(10);
    }
    bool any = false;
    for (const Shortcut& shortcut : shortcuts) {
        if (!shortcut.visible) {
            continue;
        }
        // One key serves three purposes: "field_work" is the title's text key, "field_work_desc"
        // the description's, and "field_work" again the trigger.
        column->addWidget(
            _card(shortcut.kind, shortcut.icon, shortcut.key, shortcut.key + QStringLiteral("_desc"), shortcut.key));
        column->addSpacing(kCardGap);
        any = true;
    }
    // The section gap comes on top of the last card's own gap, 10 + 16 = 26 pixels; with no card
    // visible nothing is added.
    if (any) {
        column->addSpacing(kSectionGap);
    }
}

void HomeModuleSections::_addSection(QVBoxLayout* column, AppModuleArea area, const QString& titleKey)
{
    const std::vector<HomeModuleSpec> rows = visibleHomeModules(area, _session);
    // Leaving here keeps a section without permitted modules from showing a bare heading.
    if (rows.empty()) {
        return;
    }
    column->addWidget(heading(titleKey, this));
    column->addSpacing(10);
    std::vector<HomeCard*> cards;
    for (const HomeModuleSpec& row : rows) {
        HomeCard* card =
            _card(HomeCard::Kind::module, homeModuleIcon(row), row.keyText(), row.descKey(), row.keyText());
        // Wide cards enter the column at once while the others wait for the grid added after the
        // loop. A wide row therefore stands above the grid even when it is listed after narrow
        // ones.
        if (row.wide) {
            card->setFixedHeight(kWideCardHeight);
            column->addWidget(card);
            column->addSpacing(12);
        } else {
            cards.push_back(card);
        }
    }
    auto* gridHost = new QWidget(this);
    gridHost->setObjectName(QStringLiteral("grid_") + appModuleAreaName(area));
    // The grid spans the whole column, so its own width picks the columns.
    auto* grid = new TileGridLayout(
        kGridMetrics, [](int width) { return homeModuleGridColumns(width); }, gridHost);
    for (HomeCard* card : cards) {
        // _card made the card a child of this widget; the grid places it in the host's
        // coordinates, so the host must be its parent.
        card->setParent(gridHost);
        grid->addWidget(card);
    }
    column->addWidget(gridHost);
    column->addSpacing(kSectionGap);
}
