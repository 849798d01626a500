#include "support/test_registry.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QTest>

class StylePictureCacheTest : public QObject {
    Q_OBJECT

private slots:
    // Every size of a scroll bar the style draws would otherwise stay named in Qt's cache.
    void theThemesStyleKeepsNoPictures()
    {
        applyTovraTheme(*qApp);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        QVERIFY(!QPixmapCache::insert(QStringLiteral("any picture"), picture));
        QPixmap found;
        QVERIFY(!QPixmapCache::find(QStringLiteral("any picture"), &found));
    }
};

TOVRA_TEST(StylePictureCacheTest)
#include "style_picture_cache_test.moc"
