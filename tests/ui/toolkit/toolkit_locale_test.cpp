/*
 * Feeds lists of preferred language tags to resolveToolkitLocale and compares the locale name it
 * returns. The rows expect tags to be tried in order, the region not to prevent a match, and zh-TW
 * to be the answer when nothing matches or the list is empty.
 */
#include "support/test_registry.h"
#include "ui/toolkit/toolkit_locale.h"

#include <QTest>

class ToolkitLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void resolvesAmongTheSupportedLocales_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("locale");
        QTest::newRow("Taiwan") << QStringList{"zh-Hant-TW"} << "zh-TW";
        QTest::newRow("Taiwan short") << QStringList{"zh-TW"} << "zh-TW";
        QTest::newRow("other Chinese") << QStringList{"zh-CN"} << "zh-TW";
        QTest::newRow("Indonesian") << QStringList{"id-ID"} << "id";
        QTest::newRow("Vietnamese") << QStringList{"vi"} << "vi";
        QTest::newRow("English") << QStringList{"en-US"} << "en";
        // de-DE matches nothing and is passed over, so vi-VN decides, even though en-US after it
        // would match too.
        QTest::newRow("first supported preference wins") << QStringList{"de-DE", "vi-VN", "en-US"} << "vi";
        QTest::newRow("nothing supported") << QStringList{"de-DE", "fr-FR"} << "zh-TW";
        QTest::newRow("no preference") << QStringList{} << "zh-TW";
    }

    void resolvesAmongTheSupportedLocales()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, locale);
        QCOMPARE(resolveToolkitLocale(preferred), locale);
    }
};

TOVRA_TEST(ToolkitLocaleTest)

#include "toolkit_locale_test.moc"
