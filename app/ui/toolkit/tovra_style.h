#pragma once

#include <QColor>
#include <QProxyStyle>

// The application's widget style: Fusion, with the theme's two kinds of push button (the
// "filled" or "outlined" property set to true) drawn rounded in the theme's colours, red when
// the "destructive" property is true too, and greyed out while disabled. A scroll bar's handle
// is a dark bar on a pale groove: Fusion draws it near-white on grey, which reads the wrong way
// round, as if the page stood at the other end. Dialog buttons are laid out cancel first, the
// action last, on every platform. A style rather than an application style sheet: with one, Qt
// polishes every widget of the program through its style sheet engine, which keeps rules for each
// widget it has seen.
class TovraStyle : public QProxyStyle {
    Q_OBJECT
public:
    struct Colors {
        QColor primary;            // the filled button's fill, the outlined button's text
        QColor disabledFill;       // the filled button's fill while disabled
        QColor outline;            // the outlined button's outline
        QColor danger;             // a destructive button's fill, or its outline and text
        QColor disabledInk;        // the outlined button's outline and text while disabled
        QColor scrollGroove;       // a scroll bar's groove
        QColor scrollHandle;       // its handle, clearly darker than the groove
        QColor scrollHandleActive; // the handle under the pointer or dragged
    };

    explicit TovraStyle(const Colors& colors);

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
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
