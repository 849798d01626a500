#include "main/company_hero_banner.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QSize imageBox(int contentWidth)
{
    return QSize(contentWidth, qRound(contentWidth / CompanyHeroBanner::kImageAspect));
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
    // The image is kept only at the size it is shown at, and shows the banner's picture.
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
        QVERIFY(ready.wait());
        QCOMPARE(banner.image().size(), imageBox(contentWidth) * banner.devicePixelRatioF());
        const QImage shown = banner.image().toImage();
        // The dark corner and the yellow title bar of the picture, scaled.
        for (const QPointF& at : {QPointF(0.01, 0.02), QPointF(0.08, 0.189)}) {
            const QColor expected = fullSizeColorAt(at.x(), at.y());
            const QColor got = shown.pixelColor(int(at.x() * shown.width()), int(at.y() * shown.height()));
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
        QTRY_COMPARE(banner.image().size(), imageBox(920) * banner.devicePixelRatioF());
        QTest::qWait(300);
        QCOMPARE(ready.size(), 2);
    }

    void noWidthNoDecode()
    {
        CompanyHeroBanner banner;
        QSignalSpy ready(&banner, &CompanyHeroBanner::imageReady);
        banner.setContentWidth(0);
        QVERIFY(!ready.wait(300));
        QVERIFY(banner.image().isNull());
    }
};

TOVRA_TEST(CompanyHeroBannerTest)
#include "company_hero_banner_test.moc"
