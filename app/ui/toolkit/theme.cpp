#include "ui/toolkit/theme.h"

#include "ui/toolkit/style_picture_cache.h"
#include "ui/toolkit/tovra_style.h"

#include <QApplication>
#include <QPalette>

void applyTovraTheme(QApplication& application)
{
    const QColor seed = QColor::fromRgba(kThemeSeedColor);
    // Tones of the seed: a deep primary for buttons, a pale container for surfaces.
    const QColor primary = QColor::fromHsl(seed.hslHue(), qMin(255, seed.hslSaturation()), 90);
    const QColor container = QColor::fromHsl(seed.hslHue(), 120, 235);
    const QColor surface = QColor::fromHsl(seed.hslHue(), 40, 250);

    turnStylePictureCacheOff();
    application.setStyle(new TovraStyle({primary, ThemeColor::disabledFill, ThemeColor::buttonOutline,
                                         ThemeColor::danger, ThemeColor::disabledText, ThemeColor::scrollGroove,
                                         ThemeColor::scrollHandle, ThemeColor::scrollHandleActive}));
    QPalette palette = application.palette();
    palette.setColor(QPalette::Window, surface);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, container);
    palette.setColor(QPalette::Button, container);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::WindowText, ThemeColor::text);
    palette.setColor(QPalette::Text, ThemeColor::text);
    palette.setColor(QPalette::ButtonText, ThemeColor::text);
    // The roles above are set for every state; a disabled or locked control must look it, so
    // its text goes grey and a field's ground turns to the panel's grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, ThemeColor::disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, ThemeColor::disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, ThemeColor::disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, ThemeColor::panelFill);
    palette.setColor(QPalette::Disabled, QPalette::Button, ThemeColor::panelFill);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, ThemeColor::disabledFill);
    application.setPalette(palette);
}
