#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/main/company_hero_banner.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The picture laid out as wide as the column, of which the top part shows.
double imageHeight(int contentWidth)
{
    return contentWidth / CompanyHeroBanner::kImageAspect;
}

QSize shownBox(int contentWidth)
{
    return QSize(contentWidth, CompanyHeroBanner::visibleHeight(contentWidth));
}

// The colour of the full-size banner at a place given in parts of its width and height.
QColor fullSizeColorAt(double x, double y)
{
    static const QImage full(QStringLiteral(":/assets/branding/homepage_hero_banner.png"));
    return full.pixelColor(int(x * full.width()), int(y * full.height()));
}

} // namespace

class CompanyHeroBannerTest : public QObject {
    Q_OBJECT
private slots:
    // Only the part that shows is kept, at the size it is shown at, and it is the top of the
    // banner's picture.
    void imageIsDecodedAtTheShownSize_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("small") << 500;
        QTest::newRow("large") << 1148;
        QTest::newRow("capped") << 1400;
    }
    void imageIsDecodedAtTheShownSize()
    {
        QFETCH(int, contentWidth);
        CompanyHeroBanner banner;
        QSignalSpy ready(&banner, &CompanyHeroBanner::imageReady);
        banner.setContentWidth(contentWidth);
        QVERIFY(ready.wait(scaledWaitMs(5000)));
        saveScreenshot(banner, QStringLiteral("company_hero_banner_%1.png").arg(contentWidth));
        const double ratio = banner.devicePixelRatioF();
        QCOMPARE(banner.image().size(), shownBox(contentWidth) * ratio);
        const QImage shown = banner.image().toImage();
        // The dark corner and the yellow title bar of the picture, scaled.
        for (const QPointF& at : {QPointF(0.01, 0.02), QPointF(0.08, 0.189)}) {
            const QColor expected = fullSizeColorAt(at.x(), at.y());
            const QColor got =
                shown.pixelColor(int(at.x() * shown.width()), int(at.y() * imageHeight(contentWidth) * ratio));
            QVERIFY2(qAbs(got.red() - expected.red()) < 40 && qAbs(got.green() - expected.green()) < 40
                         && qAbs(got.blue() - expected.blue()) < 40,
                     qPrintable(got.name() + QStringLiteral(" vs ") + expected.name()));
        }
    }

    // Widths that change while a decode runs end in one decode at the last width.
    void widthChangedWhileDecodingEndsAtTheLastWidth()
    {
        CompanyHeroBanner banner;
        QSignalSpy ready(&banner, &CompanyHeroBanner::imageReady);
        banner.setContentWidth(500);
        banner.setContentWidth(700);
        banner.setContentWidth(920);
        QTRY_COMPARE(banner.image().size(), shownBox(920) * banner.devicePixelRatioF());
        QTest::qWait(300); // no further decode follows
        QCOMPARE(ready.size(), 2);
    }

    void noWidthNoDecode()
    {
        CompanyHeroBanner banner;
        QSignalSpy ready(&banner, &CompanyHeroBanner::imageReady);
        banner.setContentWidth(0);
        QVERIFY(!ready.wait(300)); // unscaled: nothing comes within it
        QVERIFY(banner.image().isNull());
    }
};

TOVRA_TEST(CompanyHeroBannerTest)
#include "company_hero_banner_test.moc"
