/*
 * Checks how WrapRowLayout breaks a row of widgets into lines, from the width it is given, the
 * gaps between items and lines, and its margins. The tests ask heightForWidth() first, then call
 * setGeometry() themselves and read the widgets' positions, so the host window is never shown. The
 * height announced and the geometry applied must agree, since a parent reserves the one and the
 * layout fills it with the other.
 */
#include "support/test_registry.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

namespace {

// A fixed-size box that reports its size as its hint.
QWidget* box(QWidget* parent, int width, int height)
{
    auto* widget = new QWidget(parent);
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace

class WrapRowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void itemsWrapWhenTheWidthRunsOut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<int>("height");
        // Three boxes 100 wide (the second 50 high), 10 apart, lines 8 apart.
        QTest::newRow("one line") << 500 << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}} << 50;
        // 3 * 100 + 2 * 10 = 320: an exact fit stays on one line, and one pixel less, in the next
        // row, moves the third box down.
        QTest::newRow("exactly one line") << 320 << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}} << 50;
        // A line is as high as its tallest box, so the second starts at 50 + 8 = 58 and ends at 58
        // + 30 = 88.
        QTest::newRow("two lines") << 319 << QList<QPoint>{{0, 0}, {110, 0}, {0, 58}} << 88;
        // Two boxes need 210, so each gets its own line: 30 + 8 = 38, 38 + 50 + 8 = 96, 96 + 30 =
        // 126.
        QTest::newRow("one a line") << 150 << QList<QPoint>{{0, 0}, {0, 38}, {0, 96}} << 126;
    }
    void itemsWrapWhenTheWidthRunsOut()
    {
        QFETCH(int, width);
        QFETCH(QList<QPoint>, positions);
        QFETCH(int, height);
        QWidget host;
        auto* layout = new WrapRowLayout(10, 8, &host);
        const QList<QWidget*> boxes{box(&host, 100, 30), box(&host, 100, 50), box(&host, 100, 30)};
        for (QWidget* widget : boxes) {
            layout->addWidget(widget);
        }
        QCOMPARE(layout->heightForWidth(width), height);
        layout->setGeometry(QRect(0, 0, width, height));
        for (int index = 0; index < boxes.size(); ++index) {
            QCOMPARE(boxes[index]->pos(), positions[index]);
        }
    }

    void marginsSurroundTheItems()
    {
        QWidget host;
        auto* layout = new WrapRowLayout(10, 8, &host);
        layout->setContentsMargins(16, 14, 16, 12);
        QWidget* first = box(&host, 100, 30);
        QWidget* second = box(&host, 100, 30);
        layout->addWidget(first);
        layout->addWidget(second);
        // 16 + 100 + 10 + 100 + 16 fits 242 on one line, not 241.
        QCOMPARE(layout->heightForWidth(242), 14 + 30 + 12);
        QCOMPARE(layout->heightForWidth(241), 14 + 30 + 8 + 30 + 12);
        layout->setGeometry(QRect(0, 0, 241, 94));
        QCOMPARE(first->pos(), QPoint(16, 14));
        // Second line: 14 + 30 + 8 = 52.
        QCOMPARE(second->pos(), QPoint(16, 52));
        // The hint is for one unwrapped line, 100 + 10 + 100 = 210 between the margins, although
        // the geometry just set wrapped it.
        QCOMPARE(layout->sizeHint(), QSize(16 + 210 + 16, 14 + 30 + 12));
    }

    void aWrappingTextWiderThanTheRowIsNarrowedAndGrows()
    {
        QWidget host;
        auto* layout = new WrapRowLayout(10, 8, &host);
        auto* text = new QLabel(QStringLiteral("戰情室僅供查看，不能在此結束異常或恢復作業。").repeated(3), &host);
        text->setWordWrap(true);
        layout->addWidget(box(&host, 40, 20));
        layout->addWidget(text);
        const int oneLine = text->fontMetrics().height();
        layout->setGeometry(QRect(0, 0, 120, layout->heightForWidth(120)));
        QCOMPARE(text->geometry().left(), 0);
        QCOMPARE(text->geometry().width(), 120);
        // The text starts below the first box: 20 high plus the line gap of 8.
        QVERIFY(text->geometry().top() >= 28);
        QVERIFY(text->geometry().height() > 3 * oneLine);
        // QRect::bottom() is top + height - 1, hence the 1 added.
        QCOMPARE(layout->heightForWidth(120), text->geometry().bottom() + 1);
    }
};

TOVRA_TEST(WrapRowLayoutTest)
#include "wrap_row_layout_test.moc"
