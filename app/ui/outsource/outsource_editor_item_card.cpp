/*
 * Lays out one order item as a clickable card and reports what the user does with it. A press on
 * the box and a tap on the card both go through the check box, so either comes out as
 * tickToggled(). showTicked() is the opposite way, from the owner to the box, and stays silent.
 * The texts are read from the item once, in the constructor.
 */
#include "ui/outsource/outsource_editor_item_card.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

PlainTextLabel* line(QWidget* parent, const char* name, const QString& text, int size, QFont::Weight weight,
                     const QColor& color = {})
{
    PlainTextLabel* label = plainTextLabel(parent, size, weight, color);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    keepOnOneLine(label);
    return label;
}

} // namespace

OutsourceEditorItemCard::OutsourceEditorItemCard(const OutsourceOrderItem& item, QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    _tick = new QCheckBox(this);
    _tick->setObjectName(QStringLiteral("itemTick"));
    connect(_tick, &QCheckBox::toggled, this, &OutsourceEditorItemCard::tickToggled);
    row->addWidget(_tick, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(
        line(this, "itemLine",
             item.drawingNo + QStringLiteral(u"　") + QString::number(item.quantity) + QLatin1Char(' ') + item.unit, 16,
             QFont::Bold));
    lines->addWidget(line(this, "itemControlNo", item.controlNo, 14, QFont::Normal, ThemeColor::secondaryText));
    const QString spec = item.productSpec.isEmpty() ? appText("outsource_order_product_spec_empty") : item.productSpec;
    lines->addWidget(line(this, "itemSpec", spec, 14, QFont::Normal, ThemeColor::secondaryText));
    row->addLayout(lines, 1);

    _edit = new QToolButton(this);
    _edit->setObjectName(QStringLiteral("editItemButton"));
    _edit->setIcon(toolkitIcon(ToolkitIcon::Edit, ThemeColor::fieldIcon, ThemeColor::disabledText));
    _edit->setIconSize(QSize(22, 22));
    _edit->setAutoRaise(true);
    _edit->setToolTip(appText("outsource_order_edit_item"));
    connect(_edit, &QToolButton::clicked, this, &OutsourceEditorItemCard::editRequested);
    row->addWidget(_edit, 0, Qt::AlignVCenter);

    connect(this, &TappableCard::tapped, this, [this] {
        // click() lets the box toggle itself and emit toggled, just as a press on it does. While
        // the box is disabled, a tap on the card changes nothing either.
        if (_tick->isEnabled()) {
            _tick->click();
        }
    });
}

void OutsourceEditorItemCard::showTicked(bool ticked)
{
    // Holds back the box's signals until the method returns; otherwise setChecked() would come out
    // as tickToggled(), as if the user had ticked.
    const QSignalBlocker quiet(_tick);
    _tick->setChecked(ticked);
}
