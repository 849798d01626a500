#include "ui/toolkit/theme.h"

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

    application.setStyle(new TovraStyle({primary, ThemeColor::disabledFill, ThemeColor::buttonOutline}));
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
    application.setPalette(palette);
}
