/*
 * Checks where a scroll area ends up after a hidden part of its page is shown and handed to
 * revealOpenedPart. Each test builds the same page with a part of another height, shows the part
 * first and then reveals it. The outcome is read from the scroll bar and from the part's position
 * in the viewport.
 */
#include "support/test_registry.h"
#include "ui/toolkit/reveal_opened_part.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A page whose part below the fold opens.
struct PageWithClosedPart {
    std::unique_ptr<QScrollArea> page = std::make_unique<QScrollArea>();
    QWidget* part = nullptr;

    explicit PageWithClosedPart(int partHeight)
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        // 400 px of space in a view 240 px high puts the part below the fold; the 600 px after it
        // leave room to scroll past it.
        layout->addSpacing(400);
        part = new QWidget(column);
        part->setFixedHeight(partHeight);
        part->hide();
        layout->addWidget(part);
        layout->addSpacing(600);
        page->setWidget(column);
        page->setWidgetResizable(true);
        page->resize(320, 240);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // The part's top and bottom in the view's coordinates.
    int top() const { return part->mapTo(page->viewport(), QPoint(0, 0)).y(); }
    // One past the part's last row, so a bottom equal to the viewport's height still counts as
    // fully visible.
    int bottom() const { return top() + part->height(); }
};

} // namespace

class RevealOpenedPartTest : public QObject {
    Q_OBJECT
private slots:
    void openedPartComesIntoView()
    {
        PageWithClosedPart scene(120);
        scene.part->show();
        revealOpenedPart(scene.part);
        // Polls because the scroll need not have happened when the call returns; the position
        // checks below need it done.
        QTRY_VERIFY(scene.page->verticalScrollBar()->value() > 0);
        QVERIFY(scene.top() >= 0);
        QVERIFY(scene.bottom() <= scene.page->viewport()->height());
    }

    // Taller than the view, it shows its beginning.
    void tallPartShowsItsTop()
    {
        PageWithClosedPart scene(500);
        scene.part->show();
        revealOpenedPart(scene.part);
        QTRY_VERIFY(scene.page->verticalScrollBar()->value() > 0);
        QVERIFY(scene.top() >= 0);
        // The part can't fit, so only its start is checked, with 40 px of slack above it.
        QVERIFY(scene.top() < 40);
    }

    // One already in view leaves the page where it is.
    void partInViewScrollsNothing()
    {
        PageWithClosedPart scene(100);
        // The view now covers roughly 300 to 540 of the page, and the part opens at a little over
        // 400 with 100 px of height, so it fits inside.
        scene.page->verticalScrollBar()->setValue(300);
        scene.part->show();
        revealOpenedPart(scene.part);
        // There is no change to poll for, so a fixed wait gives a late scroll the chance to show.
        QTest::qWait(20); // nothing scrolls
        QVERIFY(scene.bottom() <= scene.page->viewport()->height());
        QCOMPARE(scene.page->verticalScrollBar()->value(), 300);
    }
};

TOVRA_TEST(RevealOpenedPartTest)
#include "reveal_opened_part_test.moc"
