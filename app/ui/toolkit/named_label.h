#pragma once

#include <QColor>
#include <QFont>

class PlainTextLabel;
class QBoxLayout;

// A plain-text label of that object name (tests and styles find it by it), added at the end of
// the layout, in the layout's widget. An invalid colour keeps the palette's.
PlainTextLabel* addNamedLabel(QBoxLayout* layout, const char* name, int pixelSize, QFont::Weight weight = QFont::Normal,
                              const QColor& color = {});
