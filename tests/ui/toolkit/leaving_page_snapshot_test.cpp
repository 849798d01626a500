#include "support/test_registry.h"
#include "support_ui/solid_colours.h"
#include "ui/toolkit/leaving_page_snapshot.h"

#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class LeavingPageSnapshotTest : public QObject {
    Q_OBJECT
private slots:
    // The leaving page (a blue panel on a page without a background of its own) over a green
    // page beneath: its picture, as it was shown (its own background included), stands in its
    // place, and as it fades the page beneath shows through everywhere, also where the leaving
    // page had an opaque child.
    void fadesOutOverThePageBeneath_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QColor>("underThePanel");
        QTest::addColumn<QColor>("elsewhere");
        QTest::newRow("whole") << 1.0 << QColor(0, 0, 255) << QColor(255, 255, 255);
        QTest::newRow("half") << 0.5 << QColor(0, 128, 128) << QColor(128, 255, 128);
        QTest::newRow("gone") << 0.0 << QColor(0, 255, 0) << QColor(0, 255, 0);
    }
    void fadesOutOverThePageBeneath()
    {
        QFETCH(qreal, opacity);
        QFETCH(QColor, underThePanel);
        QFETCH(QColor, elsewhere);
        QWidget window;
        window.resize(200, 120);
        solidWidget(&window, Qt::green, QRect(0, 0, 200, 120));
        auto* leaving = new QWidget(&window);
        leaving->setGeometry(0, 0, 200, 120);
        QPalette palette = leaving->palette();
        palette.setColor(QPalette::Window, Qt::white);
        leaving->setPalette(palette);
        solidWidget(leaving, Qt::blue, QRect(100, 50, 40, 30));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* snapshot = new LeavingPageSnapshot(leaving, &window);
        QCOMPARE(snapshot->geometry(), leaving->geometry());
        delete leaving;
        snapshot->setOpacity(opacity);
        window.repaint();
        const QImage drawn = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY2(nearColour(drawn.pixelColor(120, 60), underThePanel), qPrintable(drawn.pixelColor(120, 60).name()));
        QVERIFY2(nearColour(drawn.pixelColor(20, 20), elsewhere), qPrintable(drawn.pixelColor(20, 20).name()));
    }

    // A second click during the fade lands on the picture, not on the page beneath. Sent to the
    // window, which finds the widget under the pointer as a real click does.
    void clicksDuringTheFadeNeverReachThePageBeneath()
    {
        QWidget window;
        window.resize(200, 120);
        auto* beneath = new QPushButton(QStringLiteral("back"), &window);
        beneath->setGeometry(0, 0, 200, 120);
        auto* leaving = new QWidget(&window);
        leaving->setGeometry(0, 0, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* snapshot = new LeavingPageSnapshot(leaving, &window);
        delete leaving;
        snapshot->setOpacity(0.5);

        QSignalSpy clicked(beneath, &QPushButton::clicked);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 60));
        QCOMPARE(clicked.count(), 0);
        delete snapshot;
        // Far enough from the first not to count as a double click.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(clicked.count(), 1);
    }
};

TOVRA_TEST(LeavingPageSnapshotTest)
#include "leaving_page_snapshot_test.moc"
