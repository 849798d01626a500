#include "support/test_registry.h"
#include "support_ui/solid_colours.h"
#include "ui/toolkit/page_fade_effect.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

void setBackground(QWidget& window, const QColor& colour)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

} // namespace

class PageFadeEffectTest : public QObject {
    Q_OBJECT
private slots:
    // A red page with a blue child on a white window: the page and its children are drawn
    // together at the effect's opacity, over the backdrop.
    void drawsThePageWithItsChildrenAtItsOpacity_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QColor>("page");
        QTest::addColumn<QColor>("child");
        QTest::newRow("hidden") << 0.0 << QColor(255, 255, 255) << QColor(255, 255, 255);
        QTest::newRow("a quarter") << 0.25 << QColor(255, 191, 191) << QColor(191, 191, 255);
        QTest::newRow("half") << 0.5 << QColor(255, 128, 128) << QColor(128, 128, 255);
        QTest::newRow("whole") << 1.0 << QColor(255, 0, 0) << QColor(0, 0, 255);
        QTest::newRow("beyond whole") << 1.5 << QColor(255, 0, 0) << QColor(0, 0, 255);
        QTest::newRow("below hidden") << -0.5 << QColor(255, 255, 255) << QColor(255, 255, 255);
    }
    void drawsThePageWithItsChildrenAtItsOpacity()
    {
        QFETCH(qreal, opacity);
        QFETCH(QColor, page);
        QFETCH(QColor, child);
        QWidget window;
        window.resize(200, 120);
        setBackground(window, Qt::white);
        QWidget* pageWidget = solidWidget(&window, Qt::red, QRect(20, 10, 160, 100));
        solidWidget(pageWidget, Qt::blue, QRect(100, 50, 40, 30));
        auto* effect = new PageFadeEffect(pageWidget, Qt::white);
        pageWidget->setGraphicsEffect(effect);
        effect->setOpacity(opacity);
        QCOMPARE(effect->opacity(), std::clamp(opacity, 0.0, 1.0));

        const QImage drawn = window.grab().toImage();
        QVERIFY2(nearColour(drawn.pixelColor(5, 5), Qt::white), "outside the page");
        QVERIFY2(nearColour(drawn.pixelColor(40, 30), page), qPrintable(drawn.pixelColor(40, 30).name()));
        QVERIFY2(nearColour(drawn.pixelColor(130, 70), child), qPrintable(drawn.pixelColor(130, 70).name()));
    }

    // A page without a background of its own and an opaque child: Qt paints nothing beneath
    // the child, so the page must come in over its backdrop there too, not over black. Checked
    // on screen as well as in a copy, which Qt draws along another path.
    void fadesInOverTheBackdropAlsoBeneathOpaqueChildren()
    {
        QWidget window;
        window.resize(200, 120);
        setBackground(window, Qt::white);
        auto* pageWidget = new QWidget(&window);
        pageWidget->setGeometry(0, 0, 200, 120);
        solidWidget(pageWidget, Qt::blue, QRect(100, 50, 40, 30));
        auto* effect = new PageFadeEffect(pageWidget, Qt::white);
        pageWidget->setGraphicsEffect(effect);
        effect->setOpacity(0.5);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
        const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
        for (const QImage& drawn : {window.grab().toImage(), onScreen}) {
            QVERIFY2(nearColour(drawn.pixelColor(20, 20), Qt::white), qPrintable(drawn.pixelColor(20, 20).name()));
            QVERIFY2(nearColour(drawn.pixelColor(120, 60), QColor(128, 128, 255)),
                     qPrintable(drawn.pixelColor(120, 60).name()));
        }
    }

    // Frame after frame of a fade the page follows its changes, at the new opacity.
    void laterFramesShowThePageAsItIsThen()
    {
        QWidget window;
        window.resize(100, 100);
        setBackground(window, Qt::white);
        QWidget* pageWidget = solidWidget(&window, Qt::red, QRect(0, 0, 100, 100));
        auto* effect = new PageFadeEffect(pageWidget, Qt::white);
        pageWidget->setGraphicsEffect(effect);
        effect->setOpacity(0.5);
        QVERIFY(nearColour(window.grab().toImage().pixelColor(50, 50), QColor(255, 128, 128)));

        QPalette palette = pageWidget->palette();
        palette.setColor(QPalette::Window, Qt::green);
        pageWidget->setPalette(palette);
        effect->setOpacity(1.0);
        QVERIFY(nearColour(window.grab().toImage().pixelColor(50, 50), QColor(0, 255, 0)));
        effect->setOpacity(0.5);
        QVERIFY(nearColour(window.grab().toImage().pixelColor(50, 50), QColor(128, 255, 128)));
    }
};

TOVRA_TEST(PageFadeEffectTest)
#include "page_fade_effect_test.moc"
