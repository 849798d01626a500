#include "core/base/taipei_time.h"
#include "support/artifacts.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support/xlsx_reading.h"
#include "support_ui/fake_file_dialogs.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/stats/stats_entry_list.h"
#include "ui/stats/stats_home_page.h"
#include "ui/stats/stats_section_page.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tells only that no spinner shows at this moment, not that a load has begun, so callers ask it
// after the click that starts one. isVisibleTo judges the spinner relative to the page, whether or
// not the page itself is on screen.
bool settled(QWidget* page)
{
    return !page->findChild<QWidget*>(QStringLiteral("sectionSpinner"))->isVisibleTo(page);
}

// Text in a hidden error line counts as no error, so an empty result means nothing is being
// reported to the user.
QString errorOf(QWidget* page)
{
    auto* line = page->findChild<QLabel*>(QStringLiteral("sectionError"));
    return line->isVisibleTo(page) ? line->text() : QString();
}

// The drawing history lists the setups the stand-in holds: `count` more stages of
// JC20261104-009 completed now make the month's list fill two pages and more.
void addSetupsCompletedNow(StandInScene& scene, int count)
{
    const std::string now = taipeiWallClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    // Held for the whole loop, because `stages` is a reference into the state this mutex guards.
    std::lock_guard lock(scene.standIn.state().mutex);
    Json& stages = scene.standIn.state().machineWork["JC20261104-009"]["setup"]["stages"];
    for (int index = 0; index < count; ++index) {
        // Ids stay distinct within the batch: index 0 gives 9000, index 64 gives 9064.
        const Json run{{"id", 9000 + index}, {"machine_no", "MILL_05"}, {"operator_name", "Budi Santoso"},
                       {"start_at", now},    {"end_at", now},           {"status", "completed"}};
        stages.push_back(Json{{"stage_no", index + 1},
                              {"status", "completed"},
                              {"piece_seconds", 40},
                              {"active_run", nullptr},
                              {"latest_run", run}});
    }
}

} // namespace

// The demo admin's statistics against the stand-in: every section and period, paging, search,
// a drill-down and a saved workbook.
class StatsStandInTest : public QObject {
    Q_OBJECT

private slots:
    void everySectionAndPeriodShowsItsFigures()
    {
        StandInScene scene(QSize(1100, 1400));
        setAppNavigator(&scene.navigator);
        openHomeFirstScreen(QStringLiteral("module_stats"), standInSession("A001", "admin123"), &scene.navigator);
        auto* home = qobject_cast<StatsHomePage*>(scene.navigator.topPage());
        QVERIFY(home);
        QTRY_COMPARE(home->findChild<QPushButton*>(QStringLiteral("summarySectionButton"))->text(),
                     QStringLiteral("總覽"));
        saveScreenshot(scene.navigator, QStringLiteral("stats_stand_in_home.png"));
        for (const QString& kind : StatsHomePage::sectionKinds()) {
            QTest::mouseClick(home->findChild<QPushButton*>(kind + QStringLiteral("SectionButton")), Qt::LeftButton);
            auto* section = qobject_cast<StatsSectionPage*>(scene.navigator.topPage());
            QVERIFY(section);
            for (const char* period : {"today", "week", "month"}) {
                QTest::mouseClick(section->findChild<QPushButton*>(QLatin1String(period) + QStringLiteral("Chip")),
                                  Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(settled(section), 10000);
                // Checked before the rows so that a failed load is reported with its section and
                // message, not merely as an empty list.
                QVERIFY2(errorOf(section).isEmpty(), qPrintable(kind + QLatin1Char(' ') + errorOf(section)));
                QVERIFY(!section->findChild<StatsEntryList*>(QStringLiteral("statsEntryList"))->rows().empty());
            }
            saveScreenshot(scene.navigator, QStringLiteral("stats_stand_in_%1.png").arg(kind));
            // Back to the home page, whose section buttons the next round clicks.
            scene.navigator.pop();
        }
    }

    void drawingsPageSearchDrillAndSave()
    {
        StandInScene scene(QSize(1100, 1400));
        // At 30 rows a page, 65 setups fill pages 1 and 2 and leave 5 over, so page 2 is full when
        // it is exported.
        addSetupsCompletedNow(scene, 65);
        setAppNavigator(&scene.navigator);
        auto dialogs = std::make_unique<FakeFileDialogs>();
        // Taken before the move, which hands ownership to FileDialogs; use it only while the fake
        // is installed.
        FakeFileDialogs* fakeDialogs = dialogs.get();
        FileDialogs::install(std::move(dialogs));
        const Session session = standInSession("A001", "admin123");
        auto* section =
            new StatsSectionPage(StatsApi(session.cookie, session.language), QStringLiteral("drawing"), session);
        appPageRouteDetached(&scene.navigator, section);
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("monthChip")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(settled(section), 10000);
        auto* pageText = section->findChild<QLabel*>(QStringLiteral("pageText"));
        QTRY_VERIFY(pageText->isVisibleTo(section));
        QVERIFY(pageText->text().startsWith(QStringLiteral("1 / ")));
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("nextPage")), Qt::LeftButton);
        // Both conditions must hold together: the label proves the page changed, the spinner that
        // loading ended. The rows read below then belong to page 2.
        QTRY_VERIFY(settled(section) && pageText->text().startsWith(QStringLiteral("2 / ")));

        auto* list = section->findChild<StatsEntryList*>(QStringLiteral("statsEntryList"));
        // -1 means no row found yet. If rows 0 and 1 have an empty controlNo and row 2 has one,
        // the value goes -1, -1, 2 and the loop stops there.
        int tappable = -1;
        for (std::size_t row = 0; row < list->rows().size() && tappable < 0; ++row) {
            tappable = list->rows()[row].controlNo.isEmpty() ? -1 : int(row);
        }
        QVERIFY(tappable >= 0);
        const QString controlNo = list->rows()[std::size_t(tappable)].controlNo;
        // The list is clicked as a single widget, so the position picks the row: 4 pixels below
        // its top edge, in the list's own coordinates.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, list->rowTop(tappable) + 4));
        QTRY_VERIFY(qobject_cast<JobDetailPage*>(scene.navigator.topPage()));
        scene.navigator.pop();
        // The same page object must be on top again, since the export below continues from its
        // page 2.
        QCOMPARE(scene.navigator.topPage(), static_cast<QWidget*>(section));

        QTemporaryDir dir;
        // The answer has no extension, while the file awaited is drawings.xlsx, so this also
        // covers the suffix being added.
        fakeDialogs->saveAnswer = dir.filePath(QStringLiteral("drawings"));
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        const QString written = dir.filePath(QStringLiteral("drawings.xlsx"));
        // A missing file has size 0, so one check waits for both existence and content. A new
        // QFileInfo on each poll avoids a cached size.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(written).size() > 0, 10000);
        QTRY_VERIFY(section->findChild<QPushButton*>(QStringLiteral("exportButton"))->isEnabled());
        FileDialogs::install(nullptr);
        // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first. Copying
        // before the Python check keeps the workbook even when the rest is skipped.
        QFile::remove(artifactPath(QStringLiteral("stats_stand_in_drawings.xlsx")));
        QFile::copy(written, artifactPath(QStringLiteral("stats_stand_in_drawings.xlsx")));
        const QString python = pythonWith(QStringLiteral("openpyxl"));
        if (python.isEmpty()) {
            QSKIP("python3 with openpyxl is not installed (scripts/setup installs it)");
        }
        QProcess reader;
        // Prints sheet title, row count and cell B2 on one line, which is split at spaces below;
        // the title must therefore contain none.
        reader.start(python,
                     {"-c", R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(sheet.title, sheet.max_row, sheet["B2"].value)
)",
                      written});
        QVERIFY(reader.waitForFinished(scaledWaitMs(60000)));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QStringList parts = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        // value() yields an empty string past the end, so short output fails the comparison
        // instead of indexing out of range.
        QCOMPARE(parts.value(0), QStringLiteral("依圖號"));
        QCOMPARE(parts.value(1), QStringLiteral("31")); // the header and the 30 drawings of page 2
        QVERIFY(parts.value(2).startsWith(QStringLiteral("DWG-")));
    }
};

TOVRA_TEST(StatsStandInTest)

#include "stats_stand_in_test.moc"
