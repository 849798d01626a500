#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support_ui/shown_snacks.h"
#include "ui/toolkit/snack_bar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

QRect barGeometry(QWidget& window)
{
    auto* bar = window.findChild<SnackBar*>();
    return bar ? bar->geometry() : QRect();
}

const QString kLanguagePath = QStringLiteral("/api/language_api.php");

QString barText(QWidget& window)
{
    auto* bar = window.findChild<SnackBar*>();
    auto* label = bar ? bar->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

QString actionText(QWidget& window)
{
    auto* bar = window.findChild<SnackBar*>();
    auto* button = bar ? bar->findChild<QPushButton*>() : nullptr;
    return button ? button->text() : QString();
}

} // namespace

class SnackBarTest : public QObject {
    Q_OBJECT
private slots:
    // The off-line start's "本批最多只能投入…" once hid "開始作業", the button to press next.
    void theMessageNeverHidesAButtonToPressNext_data()
    {
        QTest::addColumn<bool>("buttonAtFoot");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("atFoot");
        QTest::newRow("nothing at the foot") << false << true << true;
        QTest::newRow("a button at the foot") << true << true << false;
        QTest::newRow("a disabled button at the foot") << true << false << true;
    }
    void theMessageNeverHidesAButtonToPressNext()
    {
        QFETCH(bool, buttonAtFoot);
        QFETCH(bool, enabled);
        QFETCH(bool, atFoot);
        QWidget window;
        window.resize(1000, 700);
        auto* start = new QPushButton(QStringLiteral("開始作業"), &window);
        start->setGeometry(buttonAtFoot ? QRect(100, 640, 800, 48) : QRect(100, 300, 800, 48));
        start->setEnabled(enabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SnackBar::show(start, [] { return QStringLiteral("本批最多只能投入 10 件"); });
        const QRect bar = barGeometry(window);
        QVERIFY(!bar.isEmpty());
        QCOMPARE(bar.bottom() > window.height() / 2, atFoot);
        if (enabled) {
            QVERIFY(!bar.intersects(start->geometry()));
        }
    }

    // A message shown while the screen's texts are in flight says the built-in words at once, and
    // the server's once they come, its action too; texts that fail leave the built-in words; a
    // message over a screen gone meanwhile is never worded again (its words may read the screen).
    void aMessageShownBeforeItsTextsSaysThemWhenTheyCome_data()
    {
        QTest::addColumn<bool>("textsCome");
        QTest::addColumn<bool>("screenGoes");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("worded");
        QTest::newRow("texts come") << true << false << QStringLiteral("Koneksi gagal") << 2;
        QTest::newRow("texts fail") << false << false << QStringLiteral("系統連線失敗") << 1;
        QTest::newRow("screen gone while it waits for the texts")
            << true << true << QStringLiteral("系統連線失敗") << 1;
    }
    void aMessageShownBeforeItsTextsSaysThemWhenTheyCome()
    {
        QFETCH(bool, textsCome);
        QFETCH(bool, screenGoes);
        QFETCH(QString, read);
        QFETCH(int, worded);
        AppText::clear();
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response texts = textsCome
            ? FakeServer::Response::json(R"({"status":"ok","translations":)"
                                         R"({"system_connection_failed":"Koneksi gagal","dialog_cancel":"Batal"}})")
            : FakeServer::Response::text("down", 503);
        texts.held = true;
        // Only the first request is held: a failed POST is tried again in GETs, which fail at once.
        server.onSequence("", kLanguagePath, {texts, FakeServer::Response::text("down", 503)});
        fireAndForget(AppText::load(QStringLiteral("zh-TW"),
                                    {QStringLiteral("system_connection_failed"), QStringLiteral("dialog_cancel")}));
        QTRY_COMPARE(server.heldCount(), 1);

        QWidget window;
        window.resize(800, 600);
        auto* screen = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ShownSnacks snacks(&window);
        auto asked = std::make_shared<int>(0);
        auto pressed = std::make_shared<int>(0);
        SnackBar::show(
            screen,
            [asked] {
                ++*asked;
                return appText("system_connection_failed");
            },
            [] { return appText("dialog_cancel"); }, [pressed] { ++*pressed; });
        QCOMPARE(barText(window), QStringLiteral("系統連線失敗"));
        QCOMPARE(actionText(window), QStringLiteral("取消"));
        // Its time runs out while the texts are held: it stays for the words they may bring.
        QTest::qWait(SnackBar::kDisplayMs + 500);
        QCOMPARE(barText(window), QStringLiteral("系統連線失敗"));
        if (screenGoes) {
            delete screen;
        }

        server.releaseHeld();
        QTRY_VERIFY(!AppText::loading());
        QCOMPARE(appText("system_connection_failed"),
                 textsCome ? QStringLiteral("Koneksi gagal") : QStringLiteral("系統連線失敗"));
        QCOMPARE(*asked, worded);
        QCOMPARE(snacks.all(), QStringList{read});
        if (worded > 1) {
            // Worded anew, it stays its full time.
            QCOMPARE(barText(window), read);
            QCOMPARE(actionText(window), QStringLiteral("Batal"));
            window.findChild<SnackBar*>()->findChild<QPushButton*>()->click();
            QCOMPARE(*pressed, 1);
        } else {
            // Nothing new to say: it goes, its time long run out.
            QTRY_VERIFY(!window.findChild<SnackBar*>());
        }
        AppText::clear();
    }
};

TOVRA_TEST(SnackBarTest)
#include "snack_bar_test.moc"
