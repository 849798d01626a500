#include "support/test_registry.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/scroll_keeper.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// A page of action buttons taller than its view, scrolled to its middle; a click on the third
// starts an action.
struct ActionPage {
    std::unique_ptr<QScrollArea> page = std::make_unique<QScrollArea>();
    std::vector<QPushButton*> buttons;
    static constexpr int kScrolled = 250;

    ActionPage()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addSpacing(300);
        for (int i = 0; i < 12; ++i) {
            auto* button = new QPushButton(QStringLiteral("action %1").arg(i), column);
            button->setFixedHeight(60);
            layout->addWidget(button);
            buttons.push_back(button);
        }
        QVERIFY(showScrollingPage(*page, column));
        page->verticalScrollBar()->setValue(kScrolled);
    }

    QPushButton* clicked() const { return buttons.at(0); }
    int scrolled() const { return page->verticalScrollBar()->value(); }
};

} // namespace

class ScrollKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installScrollKeeper(); }

    // The action's busy state takes the focus from the clicked control; the next control that
    // can have it lies far below, and the page stays where it was.
    void busyActionKeepsTheScrollPosition_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("buttons disabled while busy") << false;
        QTest::newRow("clicked part rebuilt") << true;
    }
    void busyActionKeepsTheScrollPosition()
    {
        QFETCH(bool, hidden);
        ActionPage scene;
        connect(scene.clicked(), &QPushButton::clicked, this, [&scene, hidden] {
            for (size_t i = 1; i + 1 < scene.buttons.size(); ++i) {
                scene.buttons[i]->setEnabled(false);
            }
            if (hidden) {
                scene.clicked()->hide();
            } else {
                scene.clicked()->setEnabled(false);
            }
        });
        QCOMPARE(scene.scrolled(), ActionPage::kScrolled);

        QTest::mouseClick(scene.clicked(), Qt::LeftButton);

        QCOMPARE(scene.buttons.back()->hasFocus(), true);
        QCOMPARE(scene.scrolled(), ActionPage::kScrolled);
        QTest::qWait(20); // nothing scrolls later
        QCOMPARE(scene.scrolled(), ActionPage::kScrolled);
    }

    // Tab still brings the control it moves to into view.
    void tabStillScrollsToTheNextControl()
    {
        ActionPage scene;
        scene.buttons.at(10)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(scene.buttons.at(10), Qt::Key_Tab);
        QVERIFY(scene.buttons.back()->hasFocus());
        QVERIFY(scene.scrolled() > ActionPage::kScrolled);
    }
};

TOVRA_TEST(ScrollKeeperTest)
#include "scroll_keeper_test.moc"
