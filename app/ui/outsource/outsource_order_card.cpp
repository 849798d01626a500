/*
 * Draws one order of the history as a card: a head that is always there and, when expanded, the
 * detail lines and two reprint buttons. Expansion, deletability and the marks of running actions
 * are read once, in the constructor. The buttons carry out nothing themselves; each click goes out
 * as a signal, and a mark that is set shows its button as busy. Subtitle and detail texts come
 * from free functions, which need no widget.
 */
#include "ui/outsource/outsource_order_card.h"

#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "core/outsource/outsource_order_groups.h"
#include "ui/outsource/outsource_group_card.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A full-width space; it sets the parts of the subtitle further apart than the ordinary space
// between a number and its word.
const QString kSpace = QStringLiteral(u"　");

QString slashed(QString date)
{
    // Turns "2024-05-07" into "2024/05/07". The date is a copy, so the order keeps its own form,
    // and an empty date stays empty.
    return date.replace(QLatin1Char('-'), QLatin1Char('/'));
}

// The button, or while its action runs, the button off with a small spinner beside it.
QWidget* markedButton(QWidget* parent, QPushButton* button, bool running)
{
    // The row's layout makes the holder the button's parent, whatever parent it was created with.
    // The pointer the card keeps stays valid, and the button is deleted with the holder.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Off while its action runs, so a second click cannot ask for the same thing again.
    button->setEnabled(!running);
    if (running) {
        row->addWidget(new ProgressCircle(18, holder));
    }
    row->addWidget(button, 1);
    return holder;
}

} // namespace

QString outsourceOrderSubtitle(const OutsourceOrderHistory& order)
{
    return slashed(order.processDate) + kSpace + QString::number(order.lineCount) + QLatin1Char(' ')
        + appText("outsource_order_items") + kSpace + appText(outsourceHistoryStatusKey(order.status));
}

QStringList outsourceOrderDetailLines(const OutsourceOrderHistory& order)
{
    // Joins several numbers into one line, as in "A1、B2"; a single number stands without a
    // separator.
    const QString listSeparator = QStringLiteral(u"、");
    // The list has eight lines in a fixed order for every order: an empty value leaves its label
    // standing alone. Only the due date is rewritten with slashes; the two print times appear as
    // they came.
    return {QStringLiteral(u"加工單號：") + order.orderNo,
            appText("outsource_order_drawing_numbers") + kFullWidthColon + order.drawingNumbers.join(listSeparator),
            appText("outsource_order_control_numbers") + kFullWidthColon + order.controlNumbers.join(listSeparator),
            QStringLiteral(u"預交日：") + slashed(order.dueDate),
            QStringLiteral(u"經辦人：") + order.handlerName,
            appText("outsource_order_printed_at") + kFullWidthColon + order.printedAt,
            appText("outsource_order_labels_printed") + kFullWidthColon + order.labelPrintedAt,
            QStringLiteral(u"備註：") + order.remarks};
}

OutsourceOrderCard::OutsourceOrderCard(const OutsourceOrderHistory& order, bool deletable, bool expanded,
                                       OutsourceOrderMarks marks, QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(toolkitIcon(ToolkitIcon::Receipt, ThemeColor::secondaryText).pixmap(28, 28));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    PlainTextLabel* title = plainTextLabel(this, 17, QFont::Bold);
    title->setObjectName(QStringLiteral("orderTitle"));
    title->setText(order.processName + QStringLiteral(u"｜") + outsourceVendorText(order.vendorName));
    texts->addWidget(title);
    PlainTextLabel* subtitle = plainTextLabel(this, 14, QFont::Normal, ThemeColor::secondaryText);
    subtitle->setObjectName(QStringLiteral("orderSubtitle"));
    subtitle->setText(outsourceOrderSubtitle(order));
    texts->addWidget(subtitle);
    // The stretch lets title and subtitle take the spare width, so the delete button and the
    // chevron sit at the right edge.
    head->addLayout(texts, 1);
    if (deletable) {
        _delete = outsourceDeleteButton(this, appText("outsource_order_delete"));
        _delete->setObjectName(QStringLiteral("deleteOrderButton"));
        connect(_delete, &QPushButton::clicked, this, &OutsourceOrderCard::deleteRequested);
        // Aligned to the top like the icon and the chevron, so the button stays level with the
        // title when the texts grow taller.
        head->addWidget(markedButton(this, _delete, marks.deleting), 0, Qt::AlignTop);
    }
    auto* arrow = new QLabel(this);
    arrow->setPixmap(toolkitIcon(ToolkitIcon::ChevronRight, ThemeColor::chevron).pixmap(24, 24));
    head->addWidget(arrow, 0, Qt::AlignTop);
    column->addLayout(head);
    // A collapsed card is complete here. The reprint buttons are created only below, so code that
    // works with them has to reckon with a card that has none.
    if (!expanded) {
        return;
    }

    for (const QString& line : outsourceOrderDetailLines(order)) {
        PlainTextLabel* label = plainTextLabel(this, 14);
        label->setObjectName(QStringLiteral("orderDetail"));
        label->setText(line);
        column->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _reprintForm = fullWidthButton(this, appText("outsource_order_reprint_form"), 40, "outlined");
    _reprintForm->setObjectName(QStringLiteral("reprintFormButton"));
    connect(_reprintForm, &QPushButton::clicked, this, &OutsourceOrderCard::reprintFormRequested);
    // Each button has its own mark: while the form prints, only this one is off and the labels can
    // still be asked for. The equal stretch here and below gives both the same share of the row.
    buttons->addWidget(markedButton(this, _reprintForm, marks.printingForm), 1);
    _reprintLabels = fullWidthButton(this, appText("outsource_order_reprint_labels"), 40, "outlined");
    _reprintLabels->setObjectName(QStringLiteral("reprintLabelsButton"));
    connect(_reprintLabels, &QPushButton::clicked, this, &OutsourceOrderCard::reprintLabelsRequested);
    buttons->addWidget(markedButton(this, _reprintLabels, marks.printingLabels), 1);
    column->addSpacing(4);
    column->addLayout(buttons);
}
