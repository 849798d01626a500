/*
 * Pins the numbers of two layout rules, the width of the home column and the height of the banner
 * above it, and checks that the banner image has the size the height rule divides by. Rows sit on
 * both sides of each breakpoint, so a moved limit shows as one named row.
 */
#include "support/test_registry.h"
#include "ui/main/company_hero_banner.h"
#include "ui/main/home_content_width.h"

#include <QTest>

class HomeContentWidthTest : public QObject {
    Q_OBJECT

private slots:
    void columnWidthFollowsTheLayoutWidth_data()
    {
        QTest::addColumn<int>("layoutWidth");
        QTest::addColumn<int>("column");
        // The layout width loses 32 first, then a share applies: 732 - 32 = 700, of which 90 % is
        // 630. For 2032 the share gives 1840, which the cap cuts to 1400.
        QTest::newRow("small keeps all") << 532 << 500;
        QTest::newRow("last small") << 631 << 599;
        QTest::newRow("first medium") << 632 << 540;
        QTest::newRow("medium 90 %") << 732 << 630;
        QTest::newRow("first large") << 932 << 828;
        QTest::newRow("large 92 %") << 1032 << 920;
        QTest::newRow("capped") << 2032 << 1400;
        QTest::newRow("nothing left") << 32 << 0;
        QTest::newRow("less than nothing") << 10 << 0;
        QTest::newRow("one pixel") << 33 << 1;
    }

    void columnWidthFollowsTheLayoutWidth()
    {
        QFETCH(int, layoutWidth);
        QFETCH(int, column);
        QCOMPARE(homeContentWidth(layoutWidth), column);
    }

    void bannerShowsTheTopOfTheImage_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("height");
        // contentWidth / (1916 / 821) times the visible share.
        QTest::newRow("small 0.75") << 500 << 161;
        // 599 * 821 / 1916 * 0.75 is just above 192.5, so this row fails if the height is
        // truncated instead of rounded.
        QTest::newRow("599 still small") << 599 << 193;
        // One pixel wider the share drops to 0.72, so the banner gets lower: 185 after 193.
        QTest::newRow("600 medium 0.72") << 600 << 185;
        QTest::newRow("900 large 0.68") << 900 << 262;
        QTest::newRow("1400") << 1400 << 408;
        QTest::newRow("empty") << 0 << 0;
    }

    void bannerShowsTheTopOfTheImage()
    {
        QFETCH(int, contentWidth);
        QFETCH(int, height);
        QCOMPARE(CompanyHeroBanner::visibleHeight(contentWidth), height);
        CompanyHeroBanner banner;
        banner.setContentWidth(contentWidth);
        QCOMPARE(banner.size(), QSize(contentWidth, height));
    }

    void bannerImageIsCompiledIn()
    {
        const QImage image(QStringLiteral(":/assets/branding/homepage_hero_banner.png"));
        QCOMPARE(image.size(), QSize(1916, 821));
    }
};

TOVRA_TEST(HomeContentWidthTest)

#include "home_content_width_test.moc"
