/*
 * Sets the application's style, palette and button style sheet from one seed colour. The seed's
 * hue is kept while saturation and lightness change, which gives a dark primary and two pale
 * surfaces. Buttons opt in to the filled or outlined look through a dynamic property, which should
 * be set before the button is first shown, because Qt does not restyle on a property change by
 * itself.
 */
#include "toolkit/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyTovraTheme(QApplication& application)
{
    // This blue has a hue of about 207, which the three tones below share; their lightness is 90,
    // 235 and 250 out of 255.
    const QColor seed = QColor::fromRgba(kThemeSeedColor);
    // Tones of the seed: a deep primary for buttons, a pale container for surfaces.
    const QColor primary = QColor::fromHsl(seed.hslHue(), qMin(255, seed.hslSaturation()), 90);
    const QColor container = QColor::fromHsl(seed.hslHue(), 120, 235);
    const QColor surface = QColor::fromHsl(seed.hslHue(), 40, 250);

    // The style goes first because changing it can reset the palette; the palette is then read,
    // adjusted and set.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
    application.setStyleSheet(
        QStringLiteral("QPushButton[filled=\"true\"] { background: %1; color: white; border: none; border-radius: 8px;"
                       " padding: 8px 16px; }"
                       "QPushButton[filled=\"true\"]:disabled { background: %2; }"
                       "QPushButton[outlined=\"true\"] { background: transparent; color: %1; border: 1px solid %3;"
                       " border-radius: 8px; padding: 8px 16px; }")
            .arg(primary.name(), ThemeColor::disabledFill.name(), ThemeColor::buttonOutline.name()));
}
