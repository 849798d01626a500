#include "core/base/fire_and_forget.h"
#include "support/test_registry.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A page's result that counts its live copies: one kept past the navigator is a leak.
struct TeardownPayload {
    static inline int live = 0;
    TeardownPayload() { ++live; }
    TeardownPayload(const TeardownPayload&) { ++live; }
    TeardownPayload& operator=(const TeardownPayload&) = default;
    ~TeardownPayload() { --live; }
};

// What an opener awaiting a push saw, and the pages it made.
struct TeardownOpener {
    QPointer<QWidget> page = new QWidget;
    QVariant result;
    bool ended = false;
    QPointer<QWidget> nextPage;
    QPointer<QWidget> detachedPage;
};

// Awaits the push of its page; with `openNext`, then opens two more pages as an opener whose
// screen closed does, without looking at what the push answered.
QCoro::Task<void> teardownOpen(Navigator* navigator, std::shared_ptr<TeardownOpener> opener, bool openNext)
{
    opener->result = co_await navigator->push(opener->page);
    if (openNext) {
        opener->detachedPage = new QWidget;
        navigator->pushDetached(opener->detachedPage);
        opener->nextPage = new QWidget;
        const QVariant next = co_await navigator->push(opener->nextPage);
        Q_UNUSED(next);
    }
    opener->ended = true;
}

// Asks a question over its page and keeps the answer.
QCoro::Task<void> teardownAsk(QWidget* page, std::shared_ptr<std::optional<bool>> answer)
{
    *answer = co_await showConfirmDialog(page, QString(), QStringLiteral("x"), QStringLiteral("取消"),
                                         QStringLiteral("確定"), ConfirmStyle::destructive);
}

QDialog* teardownShownQuestion()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("confirmDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(TeardownPayload)

// A navigator going (the window closes) or ending its routes (a test's scene goes) while a push
// is awaited: the awaiting code ends at once with NavigatorGone, and nothing is built or kept.
class NavigatorTeardownTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Navigator::setAnimationsEnabled(false); }

    void anAwaitedPushEndsWithNavigatorGone_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<bool>("popped");
        QTest::newRow("destroyed, page open") << true << false;
        QTest::newRow("destroyed, page popped a moment ago") << true << true;
        QTest::newRow("routes ended, page open") << false << false;
        QTest::newRow("routes ended, page popped a moment ago") << false << true;
    }
    void anAwaitedPushEndsWithNavigatorGone()
    {
        QFETCH(bool, destroyed);
        QFETCH(bool, popped);
        auto* navigator = new Navigator;
        navigator->setRoot(new QWidget);
        auto opener = std::make_shared<TeardownOpener>();
        fireAndForget(teardownOpen(navigator, opener, false));
        QCOMPARE(navigator->topPage(), opener->page.data());
        if (popped) {
            // Its opener would run on the next turn of the event loop.
            navigator->pop(QVariant::fromValue(TeardownPayload()));
            QCOMPARE(TeardownPayload::live, 1);
        }
        if (destroyed) {
            delete navigator;
            navigator = nullptr;
        } else {
            navigator->endRoutes();
        }
        // Before any turn of the event loop: nothing of the navigator is left to resume it later.
        QVERIFY(opener->ended);
        QVERIFY(navigatorGone(opener->result));
        QCOMPARE(TeardownPayload::live, 0);
        if (!popped) {
            QVERIFY(opener->page.isNull());
        }
        QTRY_VERIFY(opener->page.isNull());
        delete navigator;
    }

    void whatTheEndedPushLeadsToIsDeletedAtOnce_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("destroyed") << true;
        QTest::newRow("routes ended") << false;
    }
    void whatTheEndedPushLeadsToIsDeletedAtOnce()
    {
        QFETCH(bool, destroyed);
        auto* navigator = new Navigator;
        navigator->setRoot(new QWidget);
        auto opener = std::make_shared<TeardownOpener>();
        fireAndForget(teardownOpen(navigator, opener, true));
        if (destroyed) {
            delete navigator;
            navigator = nullptr;
        } else {
            navigator->endRoutes();
        }
        // Its second push answered at once instead of waiting for good.
        QVERIFY(opener->ended);
        QVERIFY(opener->detachedPage.isNull());
        QVERIFY(opener->nextPage.isNull());
        if (navigator) {
            QCOMPARE(navigator->depth(), 0);
            QPointer<QWidget> root = new QWidget;
            navigator->setRoot(root);
            QPointer<QWidget> replacing = new QWidget;
            navigator->replaceTop(replacing);
            QVERIFY(root.isNull());
            QVERIFY(replacing.isNull());
            QCOMPARE(navigator->depth(), 0);
            delete navigator;
        }
    }

    // A question open over a page when the window closes goes with the page, and the code that
    // asked hears cancel on the next turn.
    void aQuestionOpenAsTheWindowClosesAnswersCancel()
    {
        auto* window = new Navigator;
        window->setRoot(new QWidget);
        auto* page = new QWidget;
        window->pushDetached(page);
        window->resize(600, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto answer = std::make_shared<std::optional<bool>>();
        fireAndForget(teardownAsk(page, answer));
        QTRY_VERIFY(teardownShownQuestion());
        QPointer<QDialog> question = teardownShownQuestion();
        delete window;
        QVERIFY(question.isNull());
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, false);
    }
};

TOVRA_TEST(NavigatorTeardownTest)
#include "navigator_teardown_test.moc"
