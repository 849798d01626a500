/*
 * Checks the navigation helpers that screens call with their own widget: back, return to a
 * module's home or the system home, push, replace and pop. Each test gets a fresh window whose
 * Navigator is also registered as the application's, with a "home" page as first route, and _stack
 * pushes further pages on top. Results are read as the list of page names from routeNames, and
 * ShownSnacks catches messages. Two rules run through the tests: the first route is never popped,
 * and a page that is no longer in the stack can't move what the user sees.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/shown_snacks.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_home_routes.h"
#include "ui/setup/setup_home_page.h"
#include "ui/toolkit/toolkit_locale.h"
#include "ui/war_room/war_room_page.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace {

// The page has no parent, so someone must take it over: the navigator it is pushed to, or the
// helper that deletes it when there is none. The object name is what routeNames reads back.
QWidget* page(const QString& name)
{
    auto* widget = new QWidget();
    widget->setObjectName(name);
    return widget;
}

// A page with a top bar, as screens build it.
QWidget* pageWithBar(const QString& name, AppNavBarOptions options = {})
{
    QWidget* widget = page(name);
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(appNavBar(widget, name, std::move(options)));
    layout->addStretch(1);
    return widget;
}

// A page that can veto its own removal. It counts how often it was asked, so a test can tell a
// refusal from a question never put.
class RefusingPage : public QWidget, public PopGuard {
public:
    bool allow = false;
    int asked = 0;
    QCoro::Task<bool> mayPop() override
    {
        ++asked;
        co_return allow;
    }
};

// Lists the stack from the first route to the top. It gives the names of the pages, not of the
// routes, so pages pushed without a route name show up too. A route without a page yields an empty
// string.
QStringList routeNames(const Navigator& navigator)
{
    QStringList names;
    for (const auto& route : navigator.routes()) {
        names.append(route.page ? route.page->objectName() : QString());
    }
    return names;
}

} // namespace

class AppNavigationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _window;
    // Owned by _window through its layout, so resetting the window deletes it as well.
    Navigator* _navigator = nullptr;

    // home (first route) and the named routes given, in order.
    void _stack(const QStringList& names)
    {
        for (const QString& name : names) {
            // Pages called "unnamed..." get an empty route name but keep their object name, which
            // lets a test tell them apart in the stack.
            _navigator->pushDetached(pageWithBar(name), name.startsWith(QLatin1String("unnamed")) ? QString() : name);
        }
    }

private slots:
    void init()
    {
        // Without animations the tests can check the stack and the visible page right after a
        // call.
        Navigator::setAnimationsEnabled(false);
        _window = std::make_unique<QWidget>();
        _window->resize(600, 400);
        auto* layout = new QVBoxLayout(_window.get());
        _navigator = new Navigator(_window.get());
        layout->addWidget(_navigator);
        setAppNavigator(_navigator);
        _navigator->setRoot(pageWithBar(QStringLiteral("home")));
        // The window has to be shown, since isVisible() on a page or button is true only when its
        // ancestors are visible as well.
        _window->show();
    }

    void cleanup()
    {
        // The window goes first and takes the navigator with it. Then the application-wide pointer
        // is cleared, so it doesn't outlive what it pointed to.
        _window.reset();
        setAppNavigator(nullptr);
    }

    void pageDataChangedReadsOnlyTrueAndDeleted_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("changed");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("deleted") << QVariant(QStringLiteral("deleted")) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("saved") << QVariant(QStringLiteral("saved")) << false;
        // QVariant would convert both the number 1 and the text "true" to true, so these two rows
        // hold only if the type is checked as well as the value.
        QTest::newRow("one") << QVariant(1) << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false;
    }

    void pageDataChangedReadsOnlyTrueAndDeleted()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, changed);
        QCOMPARE(pageDataChanged(result), changed);
    }

    void navBarShowsBackOnlyWhenSomethingCanBePopped()
    {
        // The bar of the first route is kept in a variable, because it is checked again after the
        // page above it has been popped.
        auto* homeBar = _navigator->topPage()->findChild<AppNavBar*>();
        QVERIFY(!homeBar->backButton()->isVisible());

        _stack({QStringLiteral("detail")});
        auto* detailBar = _navigator->topPage()->findChild<AppNavBar*>();
        QVERIFY(detailBar->backButton()->isVisible());
        QCOMPARE(detailBar->backButton()->toolTip(), toolkitBackTooltip());

        QTest::mouseClick(detailBar->backButton(), Qt::LeftButton);
        QTRY_COMPARE(_navigator->depth(), 1);
        QVERIFY(!homeBar->backButton()->isVisible());
    }

    void navBarBackRunsOnBackInsteadOfPopping()
    {
        int pressed = 0;
        // With NavStep::screen a click on back only emits backPressed and leaves the step to the
        // screen, hence the depth of 2 afterwards.
        _navigator->pushDetached(pageWithBar(QStringLiteral("detail"), {.backStep = NavStep::screen}));
        auto* bar = _navigator->topPage()->findChild<AppNavBar*>();
        connect(bar, &AppNavBar::backPressed, this, [&pressed] { ++pressed; });
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QCOMPARE(_navigator->depth(), 2);
    }

    void navBarTitleIsPlainText()
    {
        // A name typed by a user may look like markup. As plain text it is shown character by
        // character, tags included.
        _navigator->pushDetached(pageWithBar(QStringLiteral("<b>x</b>")));
        auto* title = _navigator->topPage()->findChild<QLabel*>(QStringLiteral("navTitle"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
    }

    void canSafePopNeedsANavigatorThatCanPop()
    {
        // Three cases have nothing to pop: a widget outside any navigator, a null pointer and the
        // first route.
        QWidget loose;
        QVERIFY(!canSafePop(&loose));
        QVERIFY(!canSafePop(nullptr));
        QVERIFY(!canSafePop(_navigator->topPage()));
        _stack({QStringLiteral("a")});
        QVERIFY(canSafePop(_navigator->topPage()));
    }

    void safeBackLetsThePageRefuse()
    {
        auto* guarded = new RefusingPage();
        _navigator->pushDetached(guarded);
        // The guard is asked exactly once, and its refusal leaves both routes in place.
        awaitTask(safeBack(guarded));
        QCOMPARE(guarded->asked, 1);
        QCOMPARE(_navigator->depth(), 2);

        guarded->allow = true;
        awaitTask(safeBack(guarded));
        QCOMPARE(_navigator->depth(), 1);
    }

    void safeBackOrModuleHomeOnTheFirstRouteStaysHome()
    {
        QWidget* home = _navigator->topPage();
        // On the first route the module name makes no difference: neither an empty one nor one
        // missing from the stack opens or closes anything.
        awaitTask(safeBackOrModuleHome(home, QString()));
        awaitTask(safeBackOrModuleHome(home, QStringLiteral("setup_home")));
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(_navigator->topPage(), home);
    }

    void safeBackOrModuleHomePopsOneWhenItCan()
    {
        _stack({QStringLiteral("setup_home"), QStringLiteral("a"), QStringLiteral("b")});
        // The stack is home, setup_home, a, b. Although setup_home is in it, just b is popped: the
        // name matters only when there is nothing to pop.
        awaitTask(safeBackOrModuleHome(_navigator->topPage(), kSetupHomeRoute));
        QCOMPARE(routeNames(*_navigator), (QStringList{"home", "setup_home", "a"}));
    }

    void popToNamedModuleHome_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("routeName");
        QTest::addColumn<QString>("top");
        QTest::newRow("named home in the stack") << QStringList{"setup_home", "a", "b"} << "setup_home"
                                                 << "setup_home";
        QTest::newRow("already on top") << QStringList{"setup_home"} << "setup_home"
                                        << "setup_home";
        QTest::newRow("unknown name goes home") << QStringList{"setup_home", "a"} << "admin_home"
                                                << "home";
        QTest::newRow("nearest of two") << QStringList{"erp_home", "x", "erp_home", "y"} << "erp_home"
                                        << "erp_home";
        // Both routes carry an empty name. If an empty search matched them, the call would stop at
        // unnamed2, which is already on top, instead of going down to home.
        QTest::newRow("empty name matches no unnamed route") << QStringList{"unnamed1", "unnamed2"} << ""
                                                             << "home";
    }

    // Shares its name with the function under test, so the body has to call that one with a
    // leading ::, as a plain call would find this slot.
    void popToNamedModuleHome()
    {
        QFETCH(QStringList, stack);
        QFETCH(QString, routeName);
        QFETCH(QString, top);
        _stack(stack);
        const ShownSnacks snacks(_window.get());
        ::popToNamedModuleHome(_navigator->topPage(), routeName);
        QCOMPARE(_navigator->topPage()->objectName(), top);
        QVERIFY(_navigator->topPage()->isVisible());
        // Messages are shown on a later turn of the event loop, so one turn is run before checking
        // that none came.
        QCoreApplication::processEvents();
        QCOMPARE(snacks.all(), QStringList());
    }

    void popToNamedModuleHomeShowsTheMessageAfterwards()
    {
        _stack({QStringLiteral("setup_home"), QStringLiteral("stage")});
        const ShownSnacks snacks(_window.get());
        ::popToNamedModuleHome(_navigator->topPage(), kSetupHomeRoute, [] { return QStringLiteral("架機已完成"); });
        // Deferred until the module home is on top.
        QCOMPARE(snacks.all(), QStringList());
        QTRY_COMPARE(snacks.all(), QStringList{QStringLiteral("架機已完成")});
        QCOMPARE(_navigator->topName(), kSetupHomeRoute);
    }

    void popToNamedModuleHomeWithoutAppNavigatorShowsNothing()
    {
        _stack({QStringLiteral("setup_home"), QStringLiteral("stage")});
        // The page still finds its own navigator, so the pop works as before. The message alone
        // depends on the application's navigator and is dropped without it.
        setAppNavigator(nullptr);
        const ShownSnacks snacks(_window.get());
        ::popToNamedModuleHome(_navigator->topPage(), kSetupHomeRoute, [] { return QStringLiteral("done"); });
        QTest::qWait(50); // no message comes later
        QCOMPARE(_navigator->topName(), kSetupHomeRoute);
        QCOMPARE(snacks.all(), QStringList());
    }

    void popToSystemHomeLeavesOnlyTheFirstRoute()
    {
        _stack({QStringLiteral("erp_home"), QStringLiteral("a"), QStringLiteral("b")});
        popToSystemHome(_navigator->topPage());
        QCOMPARE(routeNames(*_navigator), QStringList{"home"});
        // Called again from the first route, it changes nothing.
        popToSystemHome(_navigator->topPage());
        QCOMPARE(_navigator->depth(), 1);
    }

    void appPageRouteCompletesWithThePopResult()
    {
        // The task runs up to its first suspension at once, so the new route is on top before
        // anyone awaits it. The later pop hands its value to the waiting task.
        auto task = appPageRoute(_navigator->topPage(), page(QStringLiteral("detail")), kErpHomeRoute);
        QCOMPARE(_navigator->topName(), kErpHomeRoute);
        _navigator->pop(QStringLiteral("deleted"));
        const QVariant result = awaitTask(std::move(task));
        QVERIFY(pageDataChanged(result));
    }

    void appPageReplaceTakesTheTopRoutesPlace()
    {
        _stack({QStringLiteral("erp_home")});
        // A QPointer turns null when the widget is deleted, which is how this test sees the
        // replaced form go.
        QPointer<QWidget> form = page(QStringLiteral("form"));
        auto opened = appPageRoute(_navigator->topPage(), form);
        appPageReplace(form, page(QStringLiteral("detail")), QStringLiteral("detail_route"));
        QCOMPARE(routeNames(*_navigator), (QStringList{"home", "erp_home", "detail"}));
        QCOMPARE(_navigator->topName(), QStringLiteral("detail_route"));
        // The opener of the form is answered at once; the form goes with the next turn.
        QVERIFY(!awaitTask(std::move(opened), 1000).isValid());
        QTRY_VERIFY(form.isNull());
        QVERIFY(_navigator->topPage()->isVisible());

        // The replacement took over the form's place instead of stacking on it, so one pop leads
        // back to erp_home.
        _navigator->pop();
        QCOMPARE(routeNames(*_navigator), (QStringList{"home", "erp_home"}));
        QVERIFY(_navigator->topPage()->isVisible());

        // Outside a navigator there is nothing to replace, and the new page is deleted during the
        // call, so it does not leak.
        QPointer<QWidget> orphan = page(QStringLiteral("orphan"));
        QWidget loose;
        appPageReplace(&loose, orphan);
        QVERIFY(orphan.isNull());
    }

    void popPagePopsOnlyThePageOnTop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("on top") << "on top" << QStringList{"home", "erp_home"};
        // The stack is home, erp_home, run, ng. Popping run returns false and leaves ng alone,
        // where a plain pop would have closed the wrong page.
        QTest::newRow("under another") << "under another" << QStringList{"home", "erp_home", "run", "ng"};
        QTest::newRow("left") << "left" << QStringList{"home", "erp_home", "users"};
        QTest::newRow("first route") << "first route" << QStringList{"home"};
    }

    void popPagePopsOnlyThePageOnTop()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, after);
        if (where == QLatin1String("first route")) {
            // The first route is on top here and is refused all the same, so this row is settled
            // before any page is pushed.
            QVERIFY(!popPage(_navigator->topPage(), true));
            QCOMPARE(routeNames(*_navigator), after);
            return;
        }
        _stack({QStringLiteral("erp_home"), QStringLiteral("run")});
        // In the "left" row this page is popped before popPage gets it, so it is held by a
        // QPointer, not a raw pointer.
        QPointer<QWidget> run = _navigator->topPage();
        if (where == QLatin1String("under another")) {
            _navigator->pushDetached(pageWithBar(QStringLiteral("ng")));
        } else if (where == QLatin1String("left")) {
            _navigator->pop();
            _navigator->pushDetached(pageWithBar(QStringLiteral("users")));
        }
        QCOMPARE(popPage(run, true), where == QLatin1String("on top"));
        QCOMPARE(routeNames(*_navigator), after);
    }

    // A page popped, replaced or sent home with the rest lives until the next turn of the event
    // loop; whatever it finishes meanwhile (a late reply) must not move the screen the user is on.
    void aPageThatHasLeftMovesNoOne_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("step");
        const QStringList leavings{"popped", "replaced", "popped to home"};
        const QStringList steps{"to module home", "to home", "push", "push awaited", "replace", "back"};
        // Each way of leaving is combined with each step: 3 times 6 gives 18 rows.
        for (const QString& leaving : leavings) {
            for (const QString& step : steps) {
                QTest::addRow("%s, %s", qPrintable(leaving), qPrintable(step)) << leaving << step;
            }
        }
    }

    void aPageThatHasLeftMovesNoOne()
    {
        QFETCH(QString, leaving);
        QFETCH(QString, step);
        _stack({QStringLiteral("erp_home"), QStringLiteral("run")});
        QPointer<QWidget> left = _navigator->topPage();
        if (leaving == QLatin1String("popped")) {
            _navigator->pop();
        } else if (leaving == QLatin1String("replaced")) {
            _navigator->replaceTop(pageWithBar(QStringLiteral("other")));
        } else {
            popToSystemHome(left);
        }
        // What the user opened next.
        _navigator->pushDetached(pageWithBar(QStringLiteral("users")), QStringLiteral("users"));
        const QStringList before = routeNames(*_navigator);
        // Proves that the page is still alive although it has left the stack. If it were already
        // gone, the steps below would be tried with null and show nothing about late replies.
        QVERIFY(left);
        // A page it opens is deleted, as one opened without a navigator.
        QPointer<QWidget> next = page(QStringLiteral("next"));
        // The push and replace steps take the new page and must delete it, so this pointer stays
        // null for them. The other steps never touch it, and then it is owned and freed here.
        const std::unique_ptr<QWidget> unused(
            step.startsWith(QLatin1String("push")) || step == QLatin1String("replace") ? nullptr : next.data());
        // Filled by the "push awaited" step alone. The task is kept so that its result can be
        // checked after the stack.
        std::optional<QCoro::Task<QVariant>> awaited;
        const ShownSnacks snacks(_window.get());
        if (step == QLatin1String("to module home")) {
            ::popToNamedModuleHome(left, kErpHomeRoute, [] { return QStringLiteral("done"); });
        } else if (step == QLatin1String("to home")) {
            popToSystemHome(left);
        } else if (step == QLatin1String("push")) {
            appPageRouteDetached(left, next);
        } else if (step == QLatin1String("push awaited")) {
            awaited = appPageRoute(left, next);
        } else if (step == QLatin1String("replace")) {
            appPageReplace(left, next);
        } else {
            // The page can't be popped even though the stack has routes to spare, since it is no
            // longer one of them.
            QVERIFY(!canSafePop(left));
            awaitTask(safeBack(left));
        }
        QCOMPARE(routeNames(*_navigator), before);
        // Either this test still owns the page, or the helper has already deleted it.
        QVERIFY(unused || next.isNull());
        if (awaited) {
            // The awaiting caller must still get an answer, an invalid QVariant, or its coroutine
            // would stay suspended.
            QVERIFY(!awaitTask(std::move(*awaited)).isValid());
        }
        // Runs the event loop until the page is really deleted. The stack and the snacks are
        // compared after that, so a step that was merely deferred would show up too.
        QTRY_VERIFY(left.isNull());
        QCOMPARE(routeNames(*_navigator), before);
        QCOMPARE(snacks.all(), QStringList());
    }

    void appPageRouteWithoutNavigatorDeletesThePage()
    {
        QWidget loose;
        QPointer<QWidget> orphan = page(QStringLiteral("orphan"));
        // The task ends with an invalid result, the same as a page closed without one, so callers
        // need no special case for a missing navigator.
        const QVariant result = awaitTask(appPageRoute(&loose, orphan));
        QVERIFY(!result.isValid());
        QVERIFY(orphan.isNull());

        QPointer<QWidget> detached = page(QStringLiteral("detached"));
        appPageRouteDetached(&loose, detached);
        QVERIFY(detached.isNull());

        // The navigator itself also serves as the starting widget, not just a page inside it.
        appPageRouteDetached(_navigator, page(QStringLiteral("pushed")), kWarRoomRoute);
        QCOMPARE(_navigator->topName(), kWarRoomRoute);
    }
};

TOVRA_TEST(AppNavigationTest)

#include "app_navigation_test.moc"
