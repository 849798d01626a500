/*
 * Checks the page column's width rule as plain numbers through pageColumnWidth, then as the box a
 * shown PageColumn lays out. The two layout tests differ in what decides the height: a fixed size
 * in one, the content inside a scroll area in the other. Both process events before reading
 * geometry, so that pending layout is done.
 */
#include "support/test_registry.h"
#include "ui/toolkit/page_column.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <limits>

class PageColumnTest : public QObject {
    Q_OBJECT
private slots:
    void widthRule_data()
    {
        QTest::addColumn<double>("offered");
        QTest::addColumn<double>("box");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("-5") << -5.0 << 0.0;
        QTest::newRow("320") << 320.0 << 320.0;
        QTest::newRow("599") << 599.0 << 599.0;
        // From 600 the box takes nine tenths, so it is narrower here than at 599.
        QTest::newRow("600") << 600.0 << 540.0;
        QTest::newRow("750") << 750.0 << 675.0;
        QTest::newRow("899") << 899.0 << 809.1;
        // From 900 the share is 0.92: 900 gives 828.
        QTest::newRow("900") << 900.0 << 828.0;
        QTest::newRow("1200") << 1200.0 << 1104.0;
        // 0.92 of 1600 would be 1472, so the cap of 1400 applies.
        QTest::newRow("1600") << 1600.0 << 1400.0;
        QTest::newRow("unbounded") << std::numeric_limits<double>::infinity() << 1400.0;
    }
    void widthRule()
    {
        QFETCH(double, offered);
        QFETCH(double, box);
        QCOMPARE(pageColumnWidth(offered), box);
    }

    void fixedAreaFillsTheHeightWithContentOnTop()
    {
        auto* content = new QLabel(QStringLiteral("content"));
        PageColumn frame(content, QMargins(16, 16, 16, 16));
        frame.resize(1000, 500);
        frame.show();
        QCoreApplication::processEvents();
        // 0.92 of 1000 is 920; the remaining 80 leaves 40 on each side, and the margin puts the
        // content at 40 + 16 = 56.
        QCOMPARE(frame.boxGeometry(), QRect(40, 0, 920, 500));
        QCOMPARE(content->geometry().topLeft(), QPoint(56, 16));
        QCOMPARE(content->width(), 920 - 32);
    }

    void insideAScrollViewItIsAsHighAsItsContent()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            auto* line = new QLabel(QStringLiteral("line"));
            line->setFixedHeight(40);
            layout->addWidget(line);
        }
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto* frame = new PageColumn(column, QMargins(0, 10, 0, 10));
        scroll.setWidget(frame);
        scroll.resize(700, 2000);
        scroll.show();
        QCoreApplication::processEvents();
        QCOMPARE(frame->boxGeometry().width(), int(pageColumnWidth(scroll.viewport()->width())));

        scroll.resize(700, 100);
        QCoreApplication::processEvents();
        // The 20 is the top and bottom margins together. Three lines of 40 already exceed the 100
        // offered, so the page has to scroll.
        QCOMPARE(frame->height(), column->sizeHint().height() + 20);
        QVERIFY(scroll.verticalScrollBar()->maximum() > 0);
    }
};

TOVRA_TEST(PageColumnTest)
#include "page_column_test.moc"
