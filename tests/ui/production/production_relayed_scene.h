#pragma once

#include "support/await.h"
#include "support/relayed_answers.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_run_scene.h"
#include "ui/production/production_stand_in_scene.h"

#include <QRadioButton>

// The demo admin's production screens, their requests passed on to the stand-in by a relay that
// loses or holds answers or fails the network as `rules` say: the stand-in applies a write its
// client never hears of, or answers a read with the state it had long before the client hears it.
struct RelayedProductionStandIn : ProductionStandIn {
    RelayRules rules;
    FakeServer relay;
    ScopedServerUrl relayUrl{relay.baseUrl()};

    RelayedProductionStandIn()
        : ProductionStandIn(QSize(1280, 1000))
    {
        // The run screen's refresh is the test's to send (ProductionRunPageProbe::refresh): a
        // periodic one would join the reads a test counts once a loaded machine outlasts its period.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        relayAnswers(relay, port, rules);
    }
    ~RelayedProductionStandIn() { ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod); }

    // A rule of the relay that picks the production requests of that action.
    static std::function<bool(const FakeServer::Request&)> action(const char* name)
    {
        return [name](const FakeServer::Request& request) { return actionOf(request) == QLatin1String(name); };
    }

    QList<FakeServer::Request> sent(const char* action) const { return requestsFor(relay, kProductionPath, action); }
    // JC20261105-033's stage 1 run (run 603, planned 80) opened from the production home.
    ProductionRunPage* openRun()
    {
        ProductionJobPage* job = open(QStringLiteral("JC20261105-033"));
        if (!job) {
            return nullptr;
        }
        tapStage(job, 0);
        ProductionRunPage* run = waitFor<ProductionRunPage>();
        if (run) {
            // The texts and the fault state arrive after the screen shows.
            (void)QTest::qWaitFor([run] { return !labelOf(run, "statusLine").isEmpty(); }, 5000);
        }
        return run;
    }

    // The completion with NG: the question answered, the NG screen shown with its reasons.
    ProductionNgPage* completeWithNg(ProductionRunPage* run)
    {
        buttonOf(run, "completeButton")->click();
        QDialog* question = shownDialog("completeAskNgDialog");
        if (!question) {
            return nullptr;
        }
        question->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->click();
        ProductionNgPage* ng = waitFor<ProductionNgPage>();
        if (ng) {
            (void)QTest::qWaitFor([ng] { return !shownNamed(ng, QStringLiteral("reasonRow")).isEmpty(); }, 5000);
        }
        return ng;
    }

    // Registers 3 pieces of 刮傷 on the NG screen.
    static void registerThreeScratched(ProductionNgPage* ng)
    {
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == QStringLiteral("刮傷")) {
                row->click();
            }
        }
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(QStringLiteral("3"));
        buttonOf(ng, "confirmButton")->click();
    }

    // What the stand-in holds of JC20261105-033, read through the relay.
    ProductionPayload held() const
    {
        return awaitTask(ProductionApi(admin.cookie, admin.language).lookup(QStringLiteral("JC20261105-033")));
    }
};
