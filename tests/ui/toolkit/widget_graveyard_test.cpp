#include "support/test_registry.h"
#include "ui/toolkit/widget_graveyard.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A card whose teardown takes a while, as one holding many child widgets does; it notes the
// turn of the event loop it was deleted in.
class CostlyToDeleteCard : public QWidget {
public:
    static constexpr int kDeleteMs = 4;

    CostlyToDeleteCard(QWidget* parent, const int* turn, std::map<int, int>* deletedPerTurn)
        : QWidget(parent)
        , _turn(turn)
        , _deletedPerTurn(deletedPerTurn)
    {
    }
    ~CostlyToDeleteCard() override
    {
        QElapsedTimer teardown;
        teardown.start();
        // unscaled: the time the teardown costs, no limit
        while (!teardown.hasExpired(kDeleteMs)) {
        }
        ++(*_deletedPerTurn)[*_turn];
    }

private:
    const int* _turn;
    std::map<int, int>* _deletedPerTurn;
};

} // namespace

class WidgetGraveyardTest : public QObject {
    Q_OBJECT
private slots:
    // However many costly cards wait, a turn of the event loop deletes only what fits in its
    // short time (8 ms: two or three of these), so input and paints get through between turns;
    // all of them go in the end. A block of cards buried as one widget goes a card at a time.
    void aTurnDeletesOnlyWhatItsTimeAllows_data()
    {
        QTest::addColumn<bool>("asOneBlock");
        QTest::newRow("cards buried one by one") << false;
        QTest::newRow("cards of one block") << true;
    }
    void aTurnDeletesOnlyWhatItsTimeAllows()
    {
        QFETCH(bool, asOneBlock);
        constexpr int kCards = 12;
        // Before the window, which deletes the cards should the test stop early.
        int turn = 0;
        std::map<int, int> deletedPerTurn;
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* block = new QWidget(&window);
        QList<QPointer<QWidget>> cards;
        for (int i = 0; i < kCards; ++i) {
            cards << new CostlyToDeleteCard(asOneBlock ? block : &window, &turn, &deletedPerTurn);
        }
        // Counts the event loop's turns: a zero timer fires once each time the loop goes round.
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&turn] { ++turn; });
        turns.start(0);

        WidgetGraveyard* graveyard = WidgetGraveyard::of(&window);
        if (asOneBlock) {
            graveyard->bury(block);
        } else {
            for (QWidget* card : std::as_const(cards)) {
                graveyard->bury(card);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!graveyard->waiting(), 30000);
        turns.stop();

        QVERIFY(std::none_of(cards.cbegin(), cards.cend(), [](const QPointer<QWidget>& card) { return card; }));
        int deleted = 0;
        int most = 0;
        for (const auto& [atTurn, count] : deletedPerTurn) {
            deleted += count;
            most = std::max(most, count);
        }
        QCOMPARE(deleted, kCards);
        QVERIFY2(most <= 3, qPrintable(QStringLiteral("%1 cards deleted in one turn").arg(most)));
    }
};

TOVRA_TEST(WidgetGraveyardTest)
#include "widget_graveyard_test.moc"
