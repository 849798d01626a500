#include "core/exception/ng_lost_write.h"
#include "support/relayed_answers.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/setup/setup_page_support.h"

#include <QPointer>
#include <QRadioButton>

namespace {

// The demo admin's setup screens, their requests passed on to the stand-in by a relay that loses
// or holds answers or fails the network as `rules` say.
struct RelayedSetupStandIn : StandInScene {
    RelayRules rules;
    FakeServer relay;
    ScopedServerUrl relayUrl{relay.baseUrl()};
    SetupHomePage* home = nullptr;

    RelayedSetupStandIn()
        : StandInScene(QSize(1280, 900))
    {
        relayAnswers(relay, port, rules);
        setAppNavigator(&navigator);
        home = new SetupHomePage(standInSession("A001", "admin123"));
        navigator.pushDetached(home, QStringLiteral("setup_home"));
        (void)QTest::qWaitFor([this] { return SetupHomePageProbe::idle(home); }, 5000);
    }
    ~RelayedSetupStandIn() { setAppNavigator(nullptr); }

    static std::function<bool(const FakeServer::Request&)> actions(QStringList names)
    {
        return [names](const FakeServer::Request& request) { return names.contains(actionOf(request)); };
    }

    QList<FakeServer::Request> sent(const char* action) const { return requestsFor(relay, kSetupPath, action); }
    // The order's run screen, opened from the setup home.
    template <typename Page>
    Page* open(const QString& controlNo)
    {
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        auto* page = qobject_cast<Page*>(navigator.topPage());
        if (page) {
            (void)QTest::qWaitFor([page] { return buttonOf(page, "completeButton")->isEnabled(); }, 5000);
        }
        return page;
    }

    // Registers NG of that reason and quantity on the NG screen on top, once its reasons show.
    SetupNgPage* registerNg(const QString& reasonName, const QString& quantity)
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<SetupNgPage*>(navigator.topPage()) != nullptr; }, 5000);
        auto* ng = qobject_cast<SetupNgPage*>(navigator.topPage());
        if (!ng) {
            return nullptr;
        }
        (void)QTest::qWaitFor([ng] { return !shownNamed(ng, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == reasonName) {
                row->click();
            }
        }
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(quantity);
        buttonOf(ng, "confirmButton")->click();
        return ng;
    }
};

} // namespace

// NG registered on the setup stage and sample screens whose answer is lost, played as the user
// goes on against the stand-in.
class SetupLostNgStandInTest : public QObject {
    Q_OBJECT
private slots:
    // A refresh that left before the registration is answered after it, when every read since has
    // failed: it settles nothing, so the completion reads the order first and sends nothing while
    // that read fails; a read sent after the registration names what it found.
    void aStageRefreshSentBeforeTheLostRegistrationSettlesNothing()
    {
        RelayedSetupStandIn scene;
        auto* stage = scene.open<SetupStagePage>(QStringLiteral("JC20261105-014"));
        QVERIFY(stage);
        scene.rules.hold = RelayedSetupStandIn::actions({QStringLiteral("lookup")});
        std::shared_ptr<bool> refreshed = SetupStagePageProbe::refresh(stage);
        QTRY_COMPARE(scene.relay.heldCount(), 1);
        scene.rules.hold = nullptr;
        scene.rules.lose = RelayedSetupStandIn::actions({QStringLiteral("add_ng"), QStringLiteral("lookup")});

        buttonOf(stage, "completeButton")->click();
        QDialog* question = visibleDialog(stage, "completeAskNgDialog");
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->click();
        QPointer<SetupNgPage> ng = scene.registerNg(QStringLiteral("尺寸不良"), QStringLiteral("2"));
        QVERIFY(ng);
        QTRY_COMPARE(scene.sent("add_ng").size(), 1);
        QTRY_VERIFY(ng && !SetupNgPageProbe::busy(ng));
        // The NG screen said the same; this is the stage screen's own read failing.
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), stage);
        QTRY_VERIFY(!SetupStagePageProbe::busy(stage));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));

        // The late answer lands: the order before the registration.
        scene.relay.releaseHeld();
        QTRY_VERIFY(*refreshed);
        QVERIFY(labelOf(stage, "outcomeLine").isEmpty());

        // The completion reads the order first; that read fails, and no question is asked.
        const qsizetype lookUps = scene.sent("lookup").size();
        scene.snacks.clear();
        buttonOf(stage, "completeButton")->click();
        QTRY_VERIFY(scene.sent("lookup").size() > lookUps || anyDialogShown(stage));
        QVERIFY2(!anyDialogShown(stage), "the completion went on without a read sent after the registration");
        QTRY_VERIFY(!SetupStagePageProbe::busy(stage));
        QVERIFY(!anyDialogShown(stage));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(scene.sent("complete_setup").isEmpty());

        // A read sent after the registration settles it, and says so.
        scene.rules.lose = nullptr;
        refreshed = SetupStagePageProbe::refresh(stage);
        QTRY_VERIFY(*refreshed);
        const QString recorded = ngEntrySettledText(true, QStringLiteral("尺寸不良 2 PCS"));
        QCOMPARE(labelOf(stage, "outcomeLine"), recorded);
        QCOMPARE(scene.snack(), recorded);
        QCOMPARE(scene.sent("add_ng").size(), 1);
    }

    // On the sample screen, the network fails as the registration reaches the server and comes
    // back while the user waits: the sample screen's refresh finds the entry and names it.
    void aSampleRegistrationLostAsTheNetworkFailsIsNamedWhenTheScreenFindsIt()
    {
        RelayedSetupStandIn scene;
        auto* sample = scene.open<SetupSamplePage>(QStringLiteral("JC20261107-043"));
        QVERIFY(sample);
        scene.rules.lose = [&scene](const FakeServer::Request& request) {
            const bool registration = actionOf(request) == QLatin1String("add_ng");
            scene.rules.networkDown = scene.rules.networkDown || registration;
            return registration;
        };
        buttonOf(sample, "ngButton")->click();
        QPointer<SetupNgPage> ng = scene.registerNg(QStringLiteral("毛邊"), QStringLiteral("2"));
        QVERIFY(ng);
        QTRY_VERIFY(scene.rules.networkDown);
        QTRY_VERIFY(ng && !SetupNgPageProbe::busy(ng));
        // The NG screen said the same; this is the sample screen's own read failing.
        scene.snacks.clear();
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), sample);
        QTRY_VERIFY(!SetupSamplePageProbe::busy(sample));
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        QVERIFY(shownTexts(sample, QStringLiteral("sampleNgTitle")).isEmpty());

        scene.rules.networkDown = false;
        std::shared_ptr<bool> refreshed = SetupSamplePageProbe::refresh(sample);
        QTRY_VERIFY(*refreshed);
        const QString recorded = ngEntrySettledText(true, QStringLiteral("毛邊 2 PCS"));
        QCOMPARE(labelOf(sample, "outcomeLine"), recorded);
        QCOMPARE(scene.snack(), recorded);
        QTRY_COMPARE(shownTexts(sample, QStringLiteral("sampleNgTitle")), QStringList{QStringLiteral(u"毛邊 × 2")});
        QCOMPARE(scene.sent("add_ng").size(), 1);
    }

    // The NG screen's own read finds the sample's registration: it closes as after a success and
    // the failure gives way to the entry's name.
    void aSampleRegistrationFoundRecordedByTheNgScreenSaysSo()
    {
        RelayedSetupStandIn scene;
        auto* sample = scene.open<SetupSamplePage>(QStringLiteral("JC20261107-043"));
        QVERIFY(sample);
        scene.rules.lose = RelayedSetupStandIn::actions({QStringLiteral("add_ng")});
        buttonOf(sample, "ngButton")->click();
        QVERIFY(scene.registerNg(QStringLiteral("毛邊"), QStringLiteral("2")));
        QTRY_COMPARE(scene.navigator.topPage(), sample);
        QTRY_COMPARE(shownTexts(sample, QStringLiteral("sampleNgTitle")), QStringList{QStringLiteral(u"毛邊 × 2")});
        const QString recorded = ngEntrySettledText(true, QStringLiteral("毛邊 2 PCS"));
        QTRY_COMPARE(scene.snack(), recorded);
        QCOMPARE(labelOf(sample, "outcomeLine"), recorded);
        QCOMPARE(scene.sent("add_ng").size(), 1);
    }
};

TOVRA_TEST(SetupLostNgStandInTest)
#include "setup_lost_ng_stand_in_test.moc"
