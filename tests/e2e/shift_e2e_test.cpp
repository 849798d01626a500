#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/live_objects.h"
#include "support_ui/shift_round.h"
#include "support_ui/stand_in_scene.h"
#include "ui/navigation/app_navigation.h"

#include <QTest>

namespace {

constexpr int kRounds = 20;
// Rounds that fill what is made once and kept (texts, fonts, caches) before counting starts.
constexpr int kWarmRounds = 2;

// The classes of which more are alive now than at the start.
QStringList grownClasses(const LiveObjects::Census& start, const LiveObjects::Census& now)
{
    QStringList grown;
    for (auto it = now.byClass.cbegin(); it != now.byClass.cend(); ++it) {
        const int before = start.byClass.value(it.key());
        if (it.value() > before) {
            grown << QStringLiteral("%1 %2 → %3").arg(QString::fromLatin1(it.key())).arg(before).arg(it.value());
        }
    }
    return grown;
}

} // namespace

// A shift of many rounds over every module's screens against the stand-in: once a screen has
// been left, none of its pages, timers or network replies is still alive, and at the home screen
// after each round every class has as many live objects as after the first rounds.
class ShiftEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void nothingOutlivesItsScreen()
    {
        QVERIFY(LiveObjects::install());
        StandInScene scene(QSize(1280, 900));
        setAppNavigator(&scene.navigator);
        ShiftRound round(scene.navigator, standInSession("A001", "admin123"));
        QVERIFY(round.prepare());

        QStringList outlived;
        LiveObjects::Census home = LiveObjects::census();
        const ShiftRound::Watch watch{
            {}, {}, [&](const QString& screen) {
                const LiveObjects::Census now = LiveObjects::census();
                if (now.pages > home.pages || now.replies > home.replies || now.timers > home.timers) {
                    outlived << screen + QStringLiteral(": ") + grownClasses(home, now).join(QStringLiteral(", "));
                }
            }};
        for (int warm = 0; warm < kWarmRounds; ++warm) {
            QVERIFY(round.run());
        }
        home = LiveObjects::census();
        QCOMPARE(home.pages, 0);
        QCOMPARE(home.replies, 0);
        for (int number = kWarmRounds + 1; number <= kRounds; ++number) {
            QVERIFY2(round.run(watch), qPrintable(QStringLiteral("round %1").arg(number)));
            QVERIFY2(outlived.isEmpty(), qPrintable(outlived.join(QStringLiteral("; "))));
            const QStringList grown = grownClasses(home, LiveObjects::census());
            QVERIFY2(grown.isEmpty(),
                     qPrintable(QStringLiteral("round %1: %2").arg(number).arg(grown.join(QStringLiteral(", ")))));
        }
        setAppNavigator(nullptr);
    }
};

TOVRA_TEST(ShiftEndToEndTest)
#include "shift_e2e_test.moc"
