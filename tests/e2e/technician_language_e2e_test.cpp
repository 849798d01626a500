#include "core/l10n/app_text.h"
#include "support/fake_secure_store.h"
#include "support/scoped_time_zone.h"
#include "support/server_scene.h"
#include "support/stand_in_server.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "ui/exception/exception_home_page.h"
#include "ui/exception/exception_list_page.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/jobs/scan_job_probe.h"
#include "ui/main/tovra_app.h"
#include "ui/toolkit/navigator.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

// The real application against the stand-in, signed in as the Indonesian technician: the scan,
// off-line and NG screens speak Indonesian, not the Chinese of the built-in texts.
class TechnicianLanguageEndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScopedTimeZone> _zone; // scripts/run starts the client in the factory's zone
    std::unique_ptr<StandIn> _standIn;
    std::unique_ptr<TovraApp> _app;

    QWidget* _home() const { return _app->navigator()->routes().first().page; }

    // Whether a label of the page shows the text now (all of it, its beginning or a part of it).
    static bool showsText(QWidget* page, const QString& text, Qt::MatchFlag match = Qt::MatchExactly)
    {
        for (QLabel* label : page->findChildren<QLabel*>()) {
            const QString shown = label->text();
            const bool matches = match == Qt::MatchStartsWith ? shown.startsWith(text)
                : match == Qt::MatchContains                  ? shown.contains(text)
                                                              : shown == text;
            if (label->isVisible() && matches) {
                return true;
            }
        }
        return false;
    }

    void _openCard(const char* name)
    {
        auto* card = _home()->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(card && card->isVisible());
        QTest::mouseClick(card, Qt::LeftButton);
    }

private slots:
    void init()
    {
        AppText::clear();
        _zone = std::make_unique<ScopedTimeZone>("Asia/Taipei");
        Navigator::setAnimationsEnabled(false);
        FakeSecureStore::install();
        _standIn = std::make_unique<StandIn>();
        QVERIFY(_standIn->port > 0);
        _app = std::make_unique<TovraApp>();
        _app->resize(1280, 860);
        _app->show();

        QTRY_VERIFY_WITH_TIMEOUT(_home()->findChild<QWidget*>(QStringLiteral("otherLoginMethodsButton")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(_home()->findChild<QWidget*>(QStringLiteral("otherLoginMethodsButton"))->isVisible(),
                                 10000);
        QTest::mouseClick(_home()->findChild<QPushButton*>(QStringLiteral("otherLoginMethodsButton")), Qt::LeftButton);
        QTest::keyClicks(_home()->findChild<QLineEdit*>(QStringLiteral("accountField")), QStringLiteral("T001"));
        QTest::keyClicks(_home()->findChild<QLineEdit*>(QStringLiteral("passwordField")), QStringLiteral("tech123"));
        QTest::mouseClick(_home()->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(_home()->findChild<QWidget*>(QStringLiteral("homeModuleSections")), 10000);
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("id"));
        // The overdue monitor loads its texts first: a screen whose load overlaps it shows the
        // built-in texts until it loads again. Its words are built in too: what counts is that the
        // server's have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(AppText::holdsLoadedText(QStringLiteral("prod_due_alert")), 10000);
        QCOMPARE(appText("prod_due_alert"), QStringLiteral("Produksi mencapai waktu selesai"));
    }

    void cleanup()
    {
        ServerScene::settleRequests();
        _app.reset();
        _standIn.reset();
        _zone.reset();
        AppText::clear();
    }

    void scanAndOfflineScreensAndTheNgQuestion()
    {
        _openCard("card_job_qr_work");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ScanJobPage*>(_app->navigator()->topPage()), 5000);
        auto* scan = qobject_cast<ScanJobPage*>(_app->navigator()->topPage());
        // The scan result is filled once the screen's own load is over; the rest is built in too.
        QTRY_VERIFY_WITH_TIMEOUT(showsText(scan, QStringLiteral("Belum dipindai")), 5000);
        QVERIFY(showsText(scan, QStringLiteral("Pemindai barcode")));
        QVERIFY(showsText(scan, QStringLiteral("Hasil pindai")));
        QTest::qWait(30);
        saveScreenshot(*_app, QStringLiteral("e2e_t001_scan_id.png"));

        // A discharge batch runs on this order; finishing it asks whether it had NG.
        ScanJobPageProbe(scan).scan(QStringLiteral("JC20261110-032"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<OfflineWorkPage*>(_app->navigator()->topPage()), 5000);
        auto* offline = qobject_cast<OfflineWorkPage*>(_app->navigator()->topPage());
        QTRY_VERIFY_WITH_TIMEOUT(!OfflineWorkPageProbe(offline).loading(), 5000);
        QTest::qWait(30);
        saveScreenshot(*_app, QStringLiteral("e2e_t001_offline_id.png"));
        QPushButton* finish = shownButton(offline, "finishButton");
        QVERIFY(finish);
        finish->click();
        QDialog* ask = visibleDialog(offline, "completeAskNgDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, QStringLiteral("Apakah batch ini ada NG?")));
        QCOMPARE(ask->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->text(), QStringLiteral("Ada NG"));
        saveScreenshot(*ask, QStringLiteral("e2e_t001_offline_ng_question_id.png"));
        ask->reject();
    }

    void ngScreens()
    {
        _openCard("card_module_exception");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ExceptionHomePage*>(_app->navigator()->topPage()), 5000);
        QWidget* ng = _app->navigator()->topPage();
        QTRY_VERIFY_WITH_TIMEOUT(showsText(ng, QStringLiteral("Catatan hari ini："), Qt::MatchStartsWith), 5000);
        QVERIFY(showsText(ng, QStringLiteral("Jumlah NG bulan ini："), Qt::MatchStartsWith));
        QTest::qWait(30);
        saveScreenshot(*_app, QStringLiteral("e2e_t001_ng_home_id.png"));

        // The records name their reasons in Indonesian too.
        const QList<QPushButton*> buttons = ng->findChildren<QPushButton*>();
        const auto all = std::find_if(buttons.begin(), buttons.end(),
                                      [](QPushButton* button) { return button->text() == QStringLiteral("Semua NG"); });
        QVERIFY(all != buttons.end());
        (*all)->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ExceptionListPage*>(_app->navigator()->topPage()), 5000);
        QWidget* list = _app->navigator()->topPage();
        QTRY_VERIFY_WITH_TIMEOUT(showsText(list, QStringLiteral("Ukuran tidak sesuai"), Qt::MatchContains), 5000);
        QTest::qWait(30);
        saveScreenshot(*_app, QStringLiteral("e2e_t001_ng_list_id.png"));
    }
};

TOVRA_TEST(TechnicianLanguageEndToEndTest)

#include "technician_language_e2e_test.moc"
