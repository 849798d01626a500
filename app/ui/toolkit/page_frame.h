#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

#include <optional>

class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// The frame every screen builds its body in.

// Sets the text colour of a label or button through its palette.
void setTextColor(QWidget* widget, const QColor& color);
// Keeps a short line (a name, a status, a label and a number) on one line: a wrapping label
// is measured again for every width the layout tries, which costs a long page most of its
// layout time. What does not fit is clipped instead of widening the page.
void keepOnOneLine(QLabel* label);
// A full-width push button of the given height; `style` is the theme's "filled" or "outlined"
// (nullptr for the raised default).
QPushButton* fullWidthButton(QWidget* parent, const QString& text, int height, const char* style = nullptr);

// A page body that scrolls vertically, with `column` in a PageColumn.
QScrollArea* scrollingPageBody(QWidget* parent, QWidget* column, std::optional<QMargins> padding);
// Empties a layout that a screen rebuilds from its state: the widgets hide at once and are
// deleted later, as one of them may be sending the signal that asked for the rebuild.
void clearRebuiltLayout(QLayout* layout);
// Puts the scroll position back once the rebuilt content has been laid out.
void restoreScrollLater(QScrollArea* scroll, int value);
// A centred progress indicator filling the body while a page loads.
QWidget* pageProgressView(QWidget* parent);
// The desktop's pull-to-refresh: a refresh button for the app bar that F5 on `page` clicks too;
// the page refreshes on its clicked signal.
QToolButton* pageRefreshButton(QWidget* page);
