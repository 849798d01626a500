#include "core/production/production_language_keys.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

// The production lists are built at start-up from key groups that other screens share; a group
// dropped, or read before it was built, leaves a screen without some of its texts.
class ProductionLanguageKeysTest : public QObject {
    Q_OBJECT
private slots:
    void everyKeyIsKept_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("distinct");
        QTest::newRow("production screens") << kProductionLanguageKeys << 283;
        QTest::newRow("reminder") << kProductionReminderLanguageKeys << 101;
        QTest::newRow("both with the machine names") << productionTextKeys() << 305;
    }
    void everyKeyIsKept()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, distinct);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), distinct);
    }
};

TOVRA_TEST(ProductionLanguageKeysTest)
#include "production_language_keys_test.moc"
