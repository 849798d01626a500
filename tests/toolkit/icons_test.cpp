/*
 * Renders toolkit icons into images and checks their pixels: the colour an icon is drawn in, the
 * palette's colour when it is disabled, and how a path given on the icon grid scales.
 */
#include "support/test_registry.h"
#include "toolkit/icons.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QTest>

namespace {

// The colours an icon's opaque pixels have.
QSet<QRgb> opaqueColors(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image = icon.pixmap(QSize(size, size), 1.0, mode).toImage();
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Smoothed edges are partly transparent and their colour values can be rounded, so
            // just full pixels count; one wrongly coloured full pixel adds a second entry and
            // fails the comparison with a set of one.
            if (qAlpha(image.pixel(x, y)) == 255) {
                colors.insert(image.pixel(x, y) | 0xFF000000u);
            }
        }
    }
    return colors;
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void iconsDrawInTheirColourAtAnySize()
    {
        const QColor blue(0x15, 0x65, 0xC0);
        for (int size : {16, 24, 96}) {
            const QSet<QRgb> colors = opaqueColors(toolkitIcon(ToolkitIcon::Home, blue), size);
            QCOMPARE(colors, QSet<QRgb>{blue.rgb()});
        }
    }

    void disabledIconsTakeThePalettesDisabledColour()
    {
        const QColor disabled = QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
        // Red is asked for so that an icon ignoring the disabled mode would show up.
        const QSet<QRgb> colors = opaqueColors(toolkitIcon(ToolkitIcon::Logout, Qt::red), 48, QIcon::Disabled);
        QCOMPARE(colors, QSet<QRgb>{disabled.rgb()});
    }

    void ownPathsScaleFromTheGrid()
    {
        QPainterPath bar;
        bar.moveTo(12, 2);
        bar.lineTo(12, 22);
        const QImage image = strokedPathIcon(bar, Qt::black).pixmap(QSize(48, 48), 1.0).toImage();
        // At twice the grid: from y 4 to 44 with round ends 2 pixels beyond, 4 pixels wide.
        QCOMPARE(qAlpha(image.pixel(24, 24)), 255);
        QCOMPARE(qAlpha(image.pixel(24, 44)), 255);
        QCOMPARE(qAlpha(image.pixel(24, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(24, 47)), 0);
        // The 4 pixel stroke around x 24 covers 22 to 26, so 20 and 28 lie clear of it on both
        // sides.
        QCOMPARE(qAlpha(image.pixel(20, 24)), 0);
        QCOMPARE(qAlpha(image.pixel(28, 24)), 0);
    }
};

TOVRA_TEST(IconsTest)

#include "icons_test.moc"
