#include "core/l10n/app_text_arrivals.h"
#include "support/test_registry.h"
#include "support_ui/shown_snacks.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

// The record of shown messages keeps its promise: a message that came and went between two
// looks is still read, in order; only clear() forgets.
class ShownSnacksTest : public QObject {
    Q_OBJECT
private slots:
    // Steps: "show:<text>" over the watched window, "show elsewhere:<text>" over another one,
    // "reword:<text>" (the texts came: the message shown last says its new words), "close" (the
    // message shown last goes, as when its time is up), "clear".
    void keepsWhatWasShown_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("shown, then closed") << QStringList{"show:已儲存", "close"} << QStringList{"已儲存"};
        QTest::newRow("replaced, then closed")
            << QStringList{"show:系統連線失敗", "show:已儲存", "close"} << QStringList{"系統連線失敗", "已儲存"};
        QTest::newRow("cleared") << QStringList{"show:系統連線失敗", "close", "clear"} << QStringList{};
        QTest::newRow("cleared, then shown and closed")
            << QStringList{"show:系統連線失敗", "clear", "show:已儲存", "close"} << QStringList{"已儲存"};
        QTest::newRow("over another window") << QStringList{"show elsewhere:已儲存", "close"} << QStringList{};
        QTest::newRow("worded anew while shown")
            << QStringList{"show:system_connection_failed", "reword:系統連線失敗"} << QStringList{"系統連線失敗"};
        QTest::newRow("worded anew, then closed")
            << QStringList{"show:system_connection_failed", "reword:系統連線失敗", "close"}
            << QStringList{"系統連線失敗"};
    }

    void keepsWhatWasShown()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, read);
        QWidget window;
        QWidget other;
        for (QWidget* shown : {&window, &other}) {
            shown->resize(800, 600);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        ShownSnacks snacks(&window);
        QPointer<SnackBar> last;
        auto words = std::make_shared<QString>();
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("show:"))) {
                *words = step.mid(5);
                last = SnackBar::show(&window, [words] { return *words; });
            } else if (step.startsWith(QLatin1String("show elsewhere:"))) {
                *words = step.mid(15);
                last = SnackBar::show(&other, [words] { return *words; });
            } else if (step.startsWith(QLatin1String("reword:"))) {
                *words = step.mid(7);
                emit AppTextArrivals::instance().changed();
            } else if (step == QLatin1String("close")) {
                // Hidden and deleted, as a message whose time is up.
                QVERIFY(last);
                last->close();
                delete last;
                QCOMPARE(SnackBar::visibleText(&window), QString());
            } else if (step == QLatin1String("clear")) {
                snacks.clear();
            }
        }
        QCOMPARE(snacks.all(), read);
        QCOMPARE(snacks.last(), read.value(read.size() - 1));
    }
};

TOVRA_TEST(ShownSnacksTest)
#include "shown_snacks_test.moc"
