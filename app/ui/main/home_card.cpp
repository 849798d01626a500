/*
 * Builds a clickable card whose content is ordinary child widgets in a layout, while the button
 * itself paints just the rounded box behind them. The constructor fixes texts, icon sizes and
 * fonts from the kind; the size methods pass the layout's answers on, so they need the layout the
 * constructor installs. Painting reads the button's pressed, hover and focus state each time.
 */
#include "ui/main/home_card.h"

#include "ui/toolkit/elided_text_label.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Mouse events pass through the label, so hovering and pressing on the text or icon count for the
// card underneath.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new PlainTextLabel(parent);
    label->setWordWrap(false);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

HomeCard::HomeCard(Kind kind, ToolkitIcon icon, const QString& title, const QString& description, QWidget* parent)
    : QAbstractButton(parent)
    , _kind(kind)
{
    // paintEvent does not draw this text, the title label shows it; it gives the button a name for
    // accessibility tools.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const bool isShortcut = kind != Kind::module;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);

    auto* iconLabel = plainLabel(QString(), this);
    iconLabel->setObjectName(QStringLiteral("cardIcon"));
    const int iconSize = isShortcut ? 40 : 30;
    iconLabel->setPixmap(toolkitIcon(icon, palette().color(QPalette::Highlight)).pixmap(iconSize, iconSize));
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setWordWrap(true);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + (isShortcut ? 3 : 1));
    titleLabel->setFont(titleFont);
    texts->addWidget(titleLabel);

    QWidget* descriptionLabel = nullptr;
    if (isShortcut) {
        auto* label = plainLabel(description, this);
        label->setWordWrap(true);
        descriptionLabel = label;
    } else {
        descriptionLabel = new ElidedTextLabel(description, 2, this);
        descriptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    descriptionLabel->setObjectName(QStringLiteral("cardDescription"));
    QPalette grey = descriptionLabel->palette();
    grey.setColor(QPalette::WindowText, ThemeColor::secondaryText);
    descriptionLabel->setPalette(grey);
    QFont descriptionFont = descriptionLabel->font();
    descriptionFont.setPointSizeF(descriptionFont.pointSizeF() - (isShortcut ? 0.5 : 1));
    descriptionLabel->setFont(descriptionFont);
    texts->addWidget(descriptionLabel);
    row->addLayout(texts, 1);

    auto* chevron = plainLabel(QString(), this);
    chevron->setPixmap(toolkitIcon(ToolkitIcon::ChevronRight, ThemeColor::secondaryText).pixmap(20, 20));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

QSize HomeCard::sizeHint() const
{
    return layout()->sizeHint();
}

bool HomeCard::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

// Wrapping labels make the height depend on the width: a narrower card may need more lines and so
// a taller box.
int HomeCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void HomeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp: a 200
    // pixel wide card is outlined from 0.5 to 199.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    QColor fill = _kind == Kind::tintedShortcut ? palette().color(QPalette::AlternateBase) : QColor(Qt::white);
    // Pressed is tested before hovered, because a card held down with the mouse is normally under
    // it too. On white, 106 lowers the brightness from 255 to about 240, and 102 to 250.
    if (isDown()) {
        fill = fill.darker(106);
    } else if (underMouse()) {
        fill = fill.darker(102);
    }
    painter.fillPath(path, fill);
    painter.setPen(
        QPen(hasFocus() ? palette().color(QPalette::Highlight) : ThemeColor::tileOutline, hasFocus() ? 2 : 1));
    painter.drawPath(path);
}
