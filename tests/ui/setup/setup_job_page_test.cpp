/*
 * Checks the screen where a job's mode is chosen or confirmed and its stage count edited.
 * ModeScene pushes the page and awaits its result in a coroutine, so a test can click a button,
 * wait for `closed` and then read the payload the page handed back. Creating a workflow or
 * confirming a mode closes the page; a failed request or a changed stage count leaves it open.
 * Request bodies recorded by the fake server show what each choice sent.
 */
#include "support/test_registry.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"

#include <QLineEdit>

namespace {

// Replaces the whole workflow object, so the total stage count is absent along with the mode. The
// flag controls only the right to edit the stage count.
Json modeless(bool mayEditStages)
{
    Json setup = productionSetup();
    setup["workflow"] = Json{{"mode", nullptr}};
    setup["stages"] = Json::array();
    setup["current_stage"] = nullptr;
    setup["permissions"] = Json{{"edit_stage_count", mayEditStages}};
    return setup;
}

struct ModeScene : SetupScene {
    SetupJobPage* page = nullptr;
    QVariant result;
    bool closed = false;

    explicit ModeScene(const Json& setup)
    {
        page = new SetupJobPage(api, payloadOf(setup));
        // Started without waiting, since the push finishes only when the page closes; the
        // constructor must return so the test can use the page.
        fireAndForget(follow());
    }
    // The push it awaits ends while the members it sets are still there.
    ~ModeScene() { navigator.endRoutes(); }
    // The result is stored before `closed` is set, so a test that has seen `closed` can read it.
    QCoro::Task<void> follow()
    {
        result = co_await navigator.push(page);
        closed = true;
    }
    LabeledTextField* stageCount() const
    {
        return page->findChild<LabeledTextField*>(QStringLiteral("stageCountField"));
    }
    // value(0) avoids an out-of-range access when no create request was recorded.
    Json createBody() const { return bodyOf(requestsFor(server, kSetupPath, "create_workflow").value(0)); }
};

} // namespace

class SetupJobPageTest : public QObject {
    Q_OBJECT
private slots:
    void aPayloadWithoutStageCountOpensWithThree()
    {
        ModeScene scene(modeless(true));
        // Three is the field's fallback when the payload names no total.
        QCOMPARE(scene.stageCount()->text(), QStringLiteral("3"));
        QVERIFY(scene.stageCount()->isEnabled());
    }

    void anUnreadableCountCreatesAProductionWorkflowOfZeroAndClosesWithIt()
    {
        Json created = productionSetup();
        ModeScene scene(modeless(true));
        answerActions(scene.server, kSetupPath, {{QStringLiteral("create_workflow"), jsonReply(created)}});
        // Text that is not a number is sent as 0 rather than blocked on the screen; judging the
        // count is left to the server.
        scene.stageCount()->setText(QStringLiteral("abc"));
        buttonOf(scene.page, "productionModeButton")->click();
        QTRY_VERIFY(scene.closed);
        const Json body = scene.createBody();
        QCOMPARE(jsonText(body, "mode"), QStringLiteral("production"));
        // The type is checked apart from the value because the count must go out as a JSON
        // integer, not as text.
        QVERIFY(body.at("total_stages").is_number_integer());
        QCOMPARE(body.at("total_stages").get<long long>(), 0LL);
        QCOMPARE(scene.result.value<SetupPayload>().mode, std::optional<QString>(QStringLiteral("production")));
    }

    void aSampleSendsNoStageCountAndNeedsNoRight()
    {
        Json created = productionSetup();
        created["workflow"] = Json{{"mode", "sample"}};
        // Without the right to edit the stage count, production is disabled and a notice explains
        // why, while sample stays available because it needs no count.
        ModeScene scene(modeless(false));
        answerActions(scene.server, kSetupPath, {{QStringLiteral("create_workflow"), jsonReply(created)}});
        QVERIFY(!scene.stageCount()->isEnabled());
        QVERIFY(!buttonOf(scene.page, "productionModeButton")->isEnabled());
        QCOMPARE(labelOf(scene.page, "noStageCountRight"), appText("setup_no_edit_stage_count"));
        QPushButton* sample = buttonOf(scene.page, "sampleModeButton");
        QVERIFY(sample->isEnabled());
        sample->click();
        QTRY_VERIFY(scene.closed);
        QCOMPARE(jsonText(scene.createBody(), "mode"), QStringLiteral("sample"));
        // The key must be absent altogether, not sent as zero or null.
        QVERIFY(!scene.createBody().contains("total_stages"));
    }

    void aRefusalOrBrokenConnectionLeavesTheScreenUsable_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        // The refusal shows the server's own message key; a dropped connection has none, so the
        // general save error appears.
        QTest::newRow("refusal") << false << "setup_stage_count_invalid";
        QTest::newRow("no connection") << true << "setup_save_failed";
    }
    void aRefusalOrBrokenConnectionLeavesTheScreenUsable()
    {
        QFETCH(bool, drop);
        QFETCH(QString, message);
        ModeScene scene(modeless(true));
        FakeServer::Response reply =
            FakeServer::Response::json(R"({"success":false,"message_key":"setup_stage_count_invalid"})");
        // Both rows share one reply and differ only in this flag.
        reply.drop = drop;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("create_workflow"), reply}});
        buttonOf(scene.page, "productionModeButton")->click();
        // Holds straight after the click, before the event loop can deliver the answer.
        QVERIFY(SetupJobPageProbe::busy(scene.page));
        QTRY_COMPARE(scene.snack(), appText(message));
        QVERIFY(!SetupJobPageProbe::busy(scene.page));
        QVERIFY(!scene.closed);
        QTRY_VERIFY(buttonOf(scene.page, "productionModeButton")->isEnabled());
    }

    void anotherModeIsLabelledProductionWithOnlyTheConfirmButton()
    {
        Json setup = productionSetup();
        // A mode that is neither production nor sample. Only the label treats it as production:
        // the payload returned on confirming still says "rework".
        setup["workflow"]["mode"] = "rework";
        ModeScene scene(setup);
        QCOMPARE(labelOf(scene.page, "modeName"), appText("setup_mode_production"));
        QVERIFY(scene.stageCount()->isHidden());
        QVERIFY(shownNamed(scene.page, QStringLiteral("stageRow")).isEmpty());
        QVERIFY(!buttonOf(scene.page, "editStageCountButton"));
        buttonOf(scene.page, "confirmModeButton")->click();
        QTRY_VERIFY(scene.closed);
        QCOMPARE(scene.result.value<SetupPayload>().mode, std::optional<QString>(QStringLiteral("rework")));
        // The mode is already set, so confirming closes the page with the payload it has and sends
        // nothing.
        QVERIFY(scene.server.requestsTo(kSetupPath).isEmpty());
    }

    void stageRowsShowZeroWithoutATotalAndTheCountUpdatesInPlace()
    {
        Json setup = productionSetup();
        // With the total missing, the row title shows 0 while the edit field falls back to 3, so
        // the two must be checked separately.
        setup["workflow"].erase("total_stages");
        setup["permissions"] = Json{{"edit_stage_count", true}};
        Json updated = productionSetup();
        updated["workflow"]["total_stages"] = 4;
        ModeScene scene(setup);
        answerActions(scene.server, kSetupPath, {{QStringLiteral("update_stage_count"), jsonReply(updated)}});
        QCOMPARE(shownTexts(scene.page, QStringLiteral("stageTitle")).value(0),
                 appText("setup_stage_of").replace("{current}", "1").replace("{total}", "0"));
        QCOMPARE(scene.stageCount()->text(), QStringLiteral("3"));
        // The spaces test the parsing: " 4 " is sent as the integer 4, yet the field keeps the
        // text as typed.
        scene.stageCount()->setText(QStringLiteral(" 4 "));
        buttonOf(scene.page, "editStageCountButton")->click();
        // The new total comes from the reply, and the rows are refreshed on the same open page.
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("stageTitle")).value(0),
                     appText("setup_stage_of").replace("{current}", "1").replace("{total}", "4"));
        QCOMPARE(bodyOf(requestsFor(scene.server, kSetupPath, "update_stage_count").front())
                     .at("total_stages")
                     .get<long long>(),
                 4LL);
        QCOMPARE(scene.stageCount()->text(), QStringLiteral(" 4 "));
        QVERIFY(!scene.closed);
    }
};

TOVRA_TEST(SetupJobPageTest)
#include "setup_job_page_test.moc"
