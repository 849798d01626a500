/*
 * Builds the whole tile in its constructor: a bold heading with title and count, a two-line
 * description below it, and a stretch that keeps both at the top. It keeps no pointer to either
 * label, so RecordsPage shows a new count by making new tiles.
 */
#include "ui/jobs/record_category_tile.h"

#include "ui/toolkit/elided_text_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

RecordCategoryTile::RecordCategoryTile(const QString& title, long long count, const QString& description,
                                       QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::tileOutline, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    PlainTextLabel* heading = plainTextLabel(this, 20, QFont::Bold);
    heading->setObjectName(QStringLiteral("tileTitle"));
    // The count is put into the literal before the title is joined on, so a "%1" inside a title
    // stays as it is.
    heading->setText(title + QStringLiteral(u"（%1）").arg(count));
    layout->addWidget(heading);
    auto* text = new ElidedTextLabel(description, 2, this);
    text->setObjectName(QStringLiteral("tileDescription"));
    QFont font = text->font();
    font.setPixelSize(15);
    text->setFont(font);
    setTextColor(text, ThemeColor::descriptionText);
    layout->addWidget(text);
    layout->addStretch(1);
}
