/*
 * Renders toolkit icons to images and checks single pixels or the set of solid colours, covering
 * tint, disabled state, scaling and filled parts.
 */
#include "support/test_registry.h"
#include "ui/toolkit/icons.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace {

// The colours an icon's opaque pixels have.
QSet<QRgb> opaqueColors(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    // With a device pixel ratio of 1.0 the image has no more than size pixels a side, whatever the
    // screen's scaling.
    const QImage image = icon.pixmap(QSize(size, size), 1.0, mode).toImage();
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Antialiased edge pixels are partly transparent and their colour is subject to
            // rounding, so they are left out.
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
            // Comparing whole sets also fails on an empty icon or a second solid colour.
            QCOMPARE(colors, QSet<QRgb>{blue.rgb()});
        }
    }

    void disabledIconsTakeThePalettesDisabledColour()
    {
        const QColor disabled = QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
        const QSet<QRgb> colors = opaqueColors(toolkitIcon(ToolkitIcon::Logout, Qt::red), 48, QIcon::Disabled);
        QCOMPARE(colors, QSet<QRgb>{disabled.rgb()});
    }

    // The third argument replaces the palette's disabled colour, so white is expected and neither
    // red nor grey.
    void disabledIconsCanKeepAColourOfTheirOwn()
    {
        const QSet<QRgb> colors =
            opaqueColors(toolkitIcon(ToolkitIcon::Keyboard, Qt::red, Qt::white), 48, QIcon::Disabled);
        QCOMPARE(colors, QSet<QRgb>{QColor(Qt::white).rgb()});
    }

    void pathsScaleFromTheGrid()
    {
        // The bar chart's middle bar runs from (12, 5) to (12, 17) on the grid, 2 units wide.
        const QImage image = toolkitIcon(ToolkitIcon::BarChart, Qt::black).pixmap(QSize(48, 48), 1.0).toImage();
        // At twice the grid: from y 10 to 34, 4 pixels wide, with round ends 2 pixels beyond.
        QCOMPARE(qAlpha(image.pixel(24, 22)), 255);
        // The path's end point, still covered because the round end reaches on to y 36.
        QCOMPARE(qAlpha(image.pixel(24, 34)), 255);
        // The round ends stop at y 8 and 36, so 7 and 37 are just outside.
        QCOMPARE(qAlpha(image.pixel(24, 7)), 0);
        QCOMPARE(qAlpha(image.pixel(24, 37)), 0);
        // The bar covers x 22 to 26, leaving 20 and 28 clear on either side.
        QCOMPARE(qAlpha(image.pixel(20, 22)), 0);
        QCOMPARE(qAlpha(image.pixel(28, 22)), 0);
    }

    void filledDetailsTakeTheIconsColour()
    {
        // The focus icon's centre dot is solid; the frame around it is open.
        const QImage image = toolkitIcon(ToolkitIcon::CenterFocus, Qt::red).pixmap(QSize(48, 48), 1.0).toImage();
        QCOMPARE(image.pixel(24, 24), QColor(Qt::red).rgb());
        // Six pixels below the centre lies between the dot and the frame; a fill applied to the
        // whole icon would colour it.
        QCOMPARE(qAlpha(image.pixel(24, 30)), 0);
        QCOMPARE(qAlpha(image.pixel(12, 12)), 0);
    }
};

TOVRA_TEST(IconsTest)

#include "icons_test.moc"
