/*
 * Checks the navigation footer inside a real Navigator: how its two buttons are laid out at
 * different widths, which texts they show and what a click does to the screen stack. init() builds
 * a fresh window with a root and a module home before each test, the tests push a third screen
 * that carries the footer, and cleanup() takes the window down again. A stack depth of 3 is
 * therefore the starting point from which the expected depths are counted.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/setup/setup_home_page.h"
#include "ui/toolkit/elided_button.h"
#include "ui/toolkit/theme.h"

#include <QApplication>

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Null when the footer has built no back button, which is what the hideBack rows check for.
ElidedButton* backButton(QWidget* footer)
{
    return footer->findChild<ElidedButton*>(QStringLiteral("footerBackButton"));
}

ElidedButton* homeButton(QWidget* footer)
{
    return footer->findChild<ElidedButton*>(QStringLiteral("footerHomeButton"));
}

} // namespace

class ModuleNavigationFooterTest : public QObject {
    Q_OBJECT

private:
    // Owns the navigator through Qt parenting, so the reset in cleanup() leaves _navigator
    // dangling until the next init().
    std::unique_ptr<QWidget> _window;
    Navigator* _navigator = nullptr;

    // A module screen with the footer under its content, pushed on top of home and a module home.
    ModuleNavigationFooter* _pushScreenWithFooter(ModuleNavigationFooter::Fields fields)
    {
        auto* screen = new QWidget();
        screen->setObjectName(QStringLiteral("screen"));
        auto* layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        auto* footer = new ModuleNavigationFooter(std::move(fields), screen);
        layout->addWidget(footer);
        _navigator->pushDetached(screen);
        return footer;
    }

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    void init()
    {
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        _window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        _navigator = new Navigator(_window.get());
        layout->addWidget(_navigator);
        // The root and the module home make depth 2, and the screen under test makes it 3. The
        // module home carries a route name so that moduleHomeRoute and topName() can refer to it.
        _navigator->setRoot(new QWidget());
        _navigator->pushDetached(new QWidget(), kSetupHomeRoute);
        _window->resize(800, 500);
        _window->show();
    }

    void cleanup() { _window.reset(); }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("hideBack");
        QTest::addColumn<bool>("column");
        // The switch lies between 419 and 420: at 419 the buttons are stacked, at 420 they share a
        // row with (420 - 12) / 2 = 204 pixels each.
        QTest::newRow("419 with back") << 419 << false << true;
        QTest::newRow("420 with back") << 420 << false << false;
        QTest::newRow("wide with back") << 1200 << false << false;
        QTest::newRow("300 with back") << 300 << false << true;
        QTest::newRow("wide without back") << 1200 << true << true;
        QTest::newRow("narrow without back") << 300 << true << true;
    }

    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, hideBack);
        QFETCH(bool, column);
        ModuleNavigationFooter* footer = _pushScreenWithFooter({.hideBack = hideBack});
        _window->resize(width, 500);
        // A shown window may get its new size later, so the width is waited for and pending layout
        // events run before any geometry is read.
        QTRY_COMPARE(footer->width(), width);
        QCoreApplication::processEvents();

        ElidedButton* home = homeButton(footer);
        QCOMPARE(home->height(), ModuleNavigationFooter::kButtonHeight);
        // QRect::bottom() is the last pixel row inside the button, y + height - 1, hence the extra
        // 1 here and below.
        QCOMPARE(home->geometry().bottom(), footer->height() - ModuleNavigationFooter::kSpaceBelow - 1);
        if (hideBack) {
            QVERIFY(!backButton(footer));
            QCOMPARE(home->width(), width);
            QCOMPARE(home->y(), ModuleNavigationFooter::kSpaceAbove);
            return;
        }
        ElidedButton* back = backButton(footer);
        QCOMPARE(back->height(), ModuleNavigationFooter::kButtonHeight);
        QCOMPARE(back->y(), ModuleNavigationFooter::kSpaceAbove);
        if (column) {
            QCOMPARE(back->width(), width);
            QCOMPARE(home->width(), width);
            QCOMPARE(home->y(), back->geometry().bottom() + 1 + 10);
            // Space above, back button, gap, home button, space below: 146 pixels. The row variant
            // has one button height and no vertical gap: 84.
            QCOMPARE(footer->height(), 24 + 52 + 10 + 52 + 8);
        } else {
            QCOMPARE(home->y(), back->y());
            QVERIFY(back->x() < home->x());
            QCOMPARE(home->x() - back->geometry().right() - 1, 12);
            QVERIFY(qAbs(back->width() - home->width()) <= 1);
            QCOMPARE(footer->height(), 24 + 52 + 8);
        }
    }

    void buttonsShowTheFooterTexts()
    {
        ModuleNavigationFooter* footer = _pushScreenWithFooter({});
        QCOMPARE(backButton(footer)->fullText(), QStringLiteral("返回上一頁"));
        QCOMPARE(homeButton(footer)->fullText(), QStringLiteral("返回系統首頁"));
        QVERIFY(backButton(footer)->property("outlined").toBool());
        QVERIFY(homeButton(footer)->property("filled").toBool());
        QCoreApplication::processEvents();
        saveScreenshot(*_window, QStringLiteral("module_navigation_footer_row.png"));
    }

    void longTextsEndInAnEllipsisOnOneLine()
    {
        ModuleNavigationFooter* footer = _pushScreenWithFooter({});
        // Below 420, so the buttons are stacked and home has the full 200 pixels, still too few
        // for the text repeated four times.
        _window->resize(200, 500);
        QTRY_COMPARE(footer->width(), 200);
        QCoreApplication::processEvents();
        ElidedButton* home = homeButton(footer);
        home->setFullText(QStringLiteral("返回系統首頁返回系統首頁返回系統首頁返回系統首頁"));
        QVERIFY(home->text().endsWith(QChar(0x2026)));
        QVERIFY(!home->text().contains(QLatin1Char('\n')));
        QCOMPARE(home->toolTip(), home->fullText());
        QCoreApplication::processEvents();
        saveScreenshot(*_window, QStringLiteral("module_navigation_footer_narrow.png"));
    }

    void backPopsOneScreenAndHomeGoesToTheFirstRoute()
    {
        ModuleNavigationFooter* footer = _pushScreenWithFooter({.moduleHomeRoute = kSetupHomeRoute});
        QTest::mouseClick(backButton(footer), Qt::LeftButton);
        QTRY_COMPARE(_navigator->depth(), 2);
        QCOMPARE(_navigator->topName(), kSetupHomeRoute);

        // The first screen has been popped, so a new one brings the depth back to 3 before home
        // goes straight to the root.
        footer = _pushScreenWithFooter({});
        QTest::mouseClick(homeButton(footer), Qt::LeftButton);
        QCOMPARE(_navigator->depth(), 1);
    }

    void actionsReplaceTheDefaults()
    {
        int previous = 0;
        int systemHome = 0;
        // With NavStep::screen the footer leaves the step to its screen: each click emits its
        // signal once and the navigator keeps its depth of 3.
        ModuleNavigationFooter* footer =
            _pushScreenWithFooter({.previousStep = NavStep::screen, .systemHomeStep = NavStep::screen});
        connect(footer, &ModuleNavigationFooter::previousPressed, this, [&previous] { ++previous; });
        connect(footer, &ModuleNavigationFooter::systemHomePressed, this, [&systemHome] { ++systemHome; });
        QTest::mouseClick(backButton(footer), Qt::LeftButton);
        QTest::mouseClick(homeButton(footer), Qt::LeftButton);
        QCOMPARE(previous, 1);
        QCOMPARE(systemHome, 1);
        QCOMPARE(_navigator->depth(), 3);
    }
};

TOVRA_TEST(ModuleNavigationFooterTest)

#include "module_navigation_footer_test.moc"
