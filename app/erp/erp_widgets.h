#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// Building blocks of the work-order screens.
inline const QColor kErpMutedTextColor{0x75, 0x75, 0x75};

// Sets the text colour of a label or button through its palette.
void setErpTextColor(QWidget* widget, const QColor& color);
// Keeps a short line (a name, a status, a label and a number) on one line: a wrapping label
// is measured again for every width the layout tries, which costs a long page most of its
// layout time. What does not fit is clipped instead of widening the page.
void keepOnOneLine(QLabel* label);
// A full-width push button of the given height; `style` is the theme's "filled" or "outlined"
// (nullptr for the raised default).
QPushButton* erpFullWidthButton(QWidget* parent, const QString& text, int height, const char* style = nullptr);

// A page body that scrolls vertically, with `column` in an ErpContentWidth frame.
QScrollArea* erpScrollingBody(QWidget* parent, QWidget* column, std::optional<QMargins> padding);
// A centred progress indicator filling the body while a page loads.
QWidget* erpProgressView(QWidget* parent);
// The desktop's pull-to-refresh: a refresh button for the app bar, and F5 on `page`, both
// running `refresh`.
QToolButton* erpRefreshControl(QWidget* page, std::function<void()> refresh);
