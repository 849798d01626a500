/*
 * Checks that the host's text keys are fifteen, distinct and each backed by a built-in text.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "ui/scan/qr_scan_method_host.h"

#include <QSet>
#include <QTest>

class QrScanLanguageKeysTest : public QObject {
    Q_OBJECT

private slots:
    void languageKeysAreFifteenWithBuiltInTexts()
    {
        const QStringList& keys = QrScanMethodHost::textKeys();
        QCOMPARE(keys.size(), 15);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 15);
        // Clears the texts first, so that the built-in ones have to answer; getting the key itself
        // back counts as missing.
        AppText::clear();
        for (const QString& textKey : keys) {
            QVERIFY2(appText(textKey) != textKey, qPrintable(textKey)); // a built-in text exists
        }
    }
};

TOVRA_TEST(QrScanLanguageKeysTest)
#include "qr_scan_language_keys_test.moc"
