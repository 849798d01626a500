#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// Building blocks of the work-order screens.
inline const QColor kErpMutedTextColor{0x75, 0x75, 0x75};

// Sets the text colour of a label or button through its palette.
void setErpTextColor(QWidget* widget, const QColor& color);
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
