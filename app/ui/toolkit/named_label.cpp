/*
 * Creates the label under the layout's widget; parentWidget() looks through nested layouts and is
 * null while the outermost has no widget.
 */
#include "ui/toolkit/named_label.h"

#include "ui/toolkit/plain_text_label.h"

#include <QBoxLayout>

PlainTextLabel* addNamedLabel(QBoxLayout* layout, const char* name, int pixelSize, QFont::Weight weight,
                              const QColor& color)
{
    PlainTextLabel* label = plainTextLabel(layout->parentWidget(), pixelSize, weight, color);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}
