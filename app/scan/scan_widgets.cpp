/*
 * Builds the labels, flat buttons and busy note that the scan controls share. The factories return
 * widgets owned by the parent passed in, so callers need not delete them. ScanBusyNote stacks a
 * progress circle over such a label and must be told through retranslate() when the language
 * changes.
 */
#include "scan/scan_widgets.h"

#include "l10n/app_text.h"
#include "toolkit/progress_circle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* makeScanLabel(QWidget* parent, int pixelSize, QFont::Weight weight, Qt::Alignment alignment,
                      const QColor& color)
{
    auto* label = new QLabel(parent);
    // Without this, QLabel would guess the format and could render a text containing tags as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    // An invalid colour, such as a default QColor, keeps the label's inherited text colour.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

QPushButton* makeScanTextButton(QWidget* parent, const char* objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    // The disabled group is left out, so a disabled button keeps its own text colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::Highlight));
    }
    button->setPalette(palette);
    return button;
}

ScanBusyNote::ScanBusyNote(int gap, int textPixelSize, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new ProgressCircle(kSpinnerDiameter, this), 0, Qt::AlignHCenter);
    _text = makeScanLabel(this, textPixelSize, QFont::Normal, Qt::AlignCenter);
    column->addWidget(_text);
    // Comes last because it writes to _text, which must exist by then.
    retranslate();
}

void ScanBusyNote::retranslate()
{
    _text->setText(AppText::get(QStringLiteral("scan_verifying")));
}
