#include "support/test_registry.h"
#include "ui/toolkit/snack_bar.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

QRect barGeometry(QWidget& window)
{
    auto* bar = window.findChild<SnackBar*>();
    return bar ? bar->geometry() : QRect();
}

} // namespace

class SnackBarTest : public QObject {
    Q_OBJECT
private slots:
    // The off-line start's "本批最多只能投入…" once hid "開始作業", the button to press next.
    void theMessageNeverHidesAButtonToPressNext_data()
    {
        QTest::addColumn<bool>("buttonAtFoot");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("atFoot");
        QTest::newRow("nothing at the foot") << false << true << true;
        QTest::newRow("a button at the foot") << true << true << false;
        QTest::newRow("a disabled button at the foot") << true << false << true;
    }
    void theMessageNeverHidesAButtonToPressNext()
    {
        QFETCH(bool, buttonAtFoot);
        QFETCH(bool, enabled);
        QFETCH(bool, atFoot);
        QWidget window;
        window.resize(1000, 700);
        auto* start = new QPushButton(QStringLiteral("開始作業"), &window);
        start->setGeometry(buttonAtFoot ? QRect(100, 640, 800, 48) : QRect(100, 300, 800, 48));
        start->setEnabled(enabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SnackBar::show(start, QStringLiteral("本批最多只能投入 10 件"));
        const QRect bar = barGeometry(window);
        QVERIFY(!bar.isEmpty());
        QCOMPARE(bar.bottom() > window.height() / 2, atFoot);
        if (enabled) {
            QVERIFY(!bar.intersects(start->geometry()));
        }
    }
};

TOVRA_TEST(SnackBarTest)
#include "snack_bar_test.moc"
