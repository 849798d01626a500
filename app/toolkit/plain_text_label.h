#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// A wrapping label of the given pixel size and weight that shows its text as plain text, so
// server and user text never renders as markup. An invalid colour keeps the palette's.
QLabel* plainTextLabel(QWidget* parent, int pixelSize, QFont::Weight weight = QFont::Normal, const QColor& color = {},
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
