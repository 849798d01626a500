#pragma once

#include <QColor>
#include <QProxyStyle>

// The application's widget style: Fusion, with the theme's two kinds of push button (the
// "filled" or "outlined" property set to true) drawn rounded in the theme's colours, red when
// the "destructive" property is true too, and greyed out while disabled. Dialog buttons are
// laid out cancel first, the action last, on every platform. A style
// rather than an application style sheet: with one, Qt polishes every widget of the program
// through its style sheet engine, which keeps rules for each widget it has seen.
class TovraStyle : public QProxyStyle {
    Q_OBJECT
public:
    struct Colors {
        QColor primary;      // the filled button's fill, the outlined button's text
        QColor disabledFill; // the filled button's fill while disabled
        QColor outline;      // the outlined button's outline
        QColor danger;       // a destructive button's fill, or its outline and text
        QColor disabledInk;  // the outlined button's outline and text while disabled
    };

    explicit TovraStyle(const Colors& colors);

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    Colors _colors;
};
