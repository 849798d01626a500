/*
 * Runs runHost inside the test process with a platform and startup hooks that write every step
 * into one shared log, then compares the exit code and, in the order tests, the log. launch
 * supplies the hooks and puts a probe on the root window; the probe waits for the first paint,
 * runs the test's own work inside the event loop and closes the window, which ends the loop. The
 * log is held by reference throughout, so it must be declared before the platform that writes into
 * it.
 */
#include "core/platform/font_source.h"
#include "core/platform/label_fonts.h"
#include "host_startup.h"
#include "recording_host_platform.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "ui/main/tovra_app.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The font test needs this file on the machine; it serves the bytes as the web font and stops
// early if they come back empty.
const QString kLiberationRegular = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

// Stands in for the QApplication, which the test process already has.
class RecordedApplication : public QObject {
public:
    explicit RecordedApplication(QStringList& log)
        : _log(log)
    {
    }
    // The entry marks the moment runHost lets go of the application object, which the expected
    // logs place before the COM scope ends.
    ~RecordedApplication() override { _log.append(QStringLiteral("application gone")); }

private:
    QStringList& _log;
};

// Notes when the window is shown and when it paints its first frame; then runs the test's
// work inside the event loop and closes the window.
class WindowProbe : public QObject {
public:
    // The window is the probe's parent and deletes it. Qt drops a destroyed object from the
    // application's event filters by itself.
    WindowProbe(QWidget* window, QStringList& log, std::function<void(QWidget&)> whileRunning)
        : QObject(window)
        , _window(window)
        , _log(log)
        , _whileRunning(std::move(whileRunning))
    {
        // Watches every widget: the root is covered by its pages, which paint the frame.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The opacity goes into the log text, so a window shown at anything but 0 before its first
        // frame changes the entry and fails the comparison.
        if (watched == _window && event->type() == QEvent::Show) {
            _log.append(QStringLiteral("shown at opacity %1").arg(_window->windowOpacity()));
        }
        // A filter on the application also sees objects that are not widgets, so isWidgetType has
        // to come before the static_cast. Comparing window() accepts any widget inside the probed
        // window, and _painted lets only the first paint through.
        if (event->type() == QEvent::Paint && !_painted && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == _window) {
            _painted = true;
            _log.append(QStringLiteral("first frame"));
            // The zero timer moves the work out of the paint event: the test's code and close()
            // run from the event loop once the paint handler has returned. With the probe as
            // context, the call is dropped if the probe is gone by then.
            QTimer::singleShot(0, this, [this] {
                _whileRunning(*_window);
                _window->close();
            });
        }
        // False passes each event on to its receiver; true would swallow it and keep the window
        // from being shown or painted.
        return false;
    }

private:
    QWidget* _window;
    QStringList& _log;
    std::function<void(QWidget&)> _whileRunning;
    bool _painted = false;
};

// As it stands by default, the root window is made and closes right after its first frame. launch
// keeps a reference to it, so it must live until launch returns.
struct Launch {
    bool rootMade = true;
    std::function<void(QWidget&)> whileRunning = [](QWidget&) {};
};

int launch(RecordingHostPlatform& platform, QStringList& log, const Launch& how)
{
    HostStartup startup;
    // The hook returns a plain QObject, which lets a logging object take the place of a second
    // QApplication; a process can have only one.
    startup.makeApplication = [&log](int&, char**) -> std::unique_ptr<QObject> {
        log.append(QStringLiteral("application"));
        return std::make_unique<RecordedApplication>(log);
    };
    startup.setIdentity = [&log] { log.append(QStringLiteral("identity")); };
    startup.registerServices = [&log] { log.append(QStringLiteral("services")); };
    startup.makeRootWindow = [&log, &how]() -> std::unique_ptr<QWidget> {
        log.append(QStringLiteral("root"));
        if (!how.rootMade) {
            // A null root stands for a window that could not be made; the host is expected to
            // answer it with exit code 1.
            return nullptr;
        }
        auto root = std::make_unique<TovraApp>();
        // The root owns the probe through its parent. It is attached before the root is handed
        // over, so it is already watching when the host shows the window.
        new WindowProbe(root.get(), log, how.whileRunning);
        return root;
    };
    // Only stops a loop that would never end, failing the test instead of hanging it: it judges no
    // pace, so it lies far past the slowest first frame (a sanitized client on a loaded machine
    // paints it after tens of seconds) and scales with every other limit.
    QObject guard;
    // The local guard is the timer's context, so the timer ends with launch and cannot quit the
    // loop of a later test. The exit code 0 alone would look like success; the extra log entry is
    // what makes a log comparison fail.
    QTimer::singleShot(scaledWaitMs(120000), &guard, [&log] {
        log.append(QStringLiteral("timed out"));
        QCoreApplication::exit(0);
    });
    int argc = 1;
    // Like the arguments of main, the name is writable and the list ends with a null pointer.
    char name[] = "TovraERP_App";
    char* argv[] = {name, nullptr};
    return runHost(platform, argc, argv, startup);
}

} // namespace

class HostStartupTest : public QObject {
    Q_OBJECT

private slots:
    void runsInOrderAndEndsWithZeroWhenTheWindowCloses()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        QStringList log;
        RecordingHostPlatform platform(log);
        QString title;
        Launch how;
        // The title is copied while the loop runs, because the window belongs to runHost and
        // cannot be reached once launch has returned.
        how.whileRunning = [&](QWidget& window) {
            title = window.windowTitle();
            log.append(QStringLiteral("colours changed"));
            emit platform.themeChanged();
        };
        QCOMPARE(launch(platform, log, how), 0);
        // The first "theme" belongs to the startup, the second answers the themeChanged signal.
        // "events" without "(visible)" shows that the native events were watched before the window
        // was shown.
        QCOMPARE(log,
                 (QStringList{"console", "COM", "application", "identity", "services", "root", "native window",
                              "placement", "theme", "events", "shown at opacity 0", "first frame", "colours changed",
                              "theme", "application gone", "COM left"}));
        QCOMPARE(title, QStringLiteral("Tovra ERP"));
    }

    void failsWithOneBeforeTheLoop_data()
    {
        QTest::addColumn<bool>("rootMade");
        QTest::addColumn<QStringList>("steps");
        // Both failures must still release the application first and the COM scope second,
        // although the steps before them differ.
        QTest::newRow("no root window") << false << QStringList{"console",  "COM",  "application",      "identity",
                                                                "services", "root", "application gone", "COM left"};
        QTest::newRow("no native window")
            << true << QStringList{"console", "COM",           "application",      "identity", "services",
                                   "root",    "native window", "application gone", "COM left"};
    }

    void failsWithOneBeforeTheLoop()
    {
        QFETCH(bool, rootMade);
        QFETCH(QStringList, steps);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        QStringList log;
        RecordingHostPlatform platform(log);
        // Gives each row exactly one failure. Without a root the flag stays false and
        // makeNativeWindow is not reached; with a root the flag is true and the platform refuses
        // the native window.
        platform.nativeWindowFails = rootMade;
        // Entering the loop would run this at once and end it.
        QObject guard;
        QTimer::singleShot(0, &guard, [&log] {
            log.append(QStringLiteral("loop"));
            QCoreApplication::exit(0);
        });
        Launch how;
        how.rootMade = rootMade;
        QCOMPARE(launch(platform, log, how), 1);
        QCOMPARE(log, steps);
    }

    // Fonts installed or replaced while the program runs serve the next label once Windows
    // says the fonts changed.
    void fontChangeServesTheNextLabel_data()
    {
        QTest::addColumn<bool>("boldAtFirst");     // the bold file exists from the start
        QTest::addColumn<int>("firstBoldWeight");  // of the label before the change
        QTest::addColumn<bool>("firstFromTheWeb"); // the label before fell back to the web font
        // No local file is present at first, and only the regular web weight is served below, so
        // even the label's bold font weighs 400.
        QTest::newRow("installed: no system fonts, then a pair") << false << 400 << true;
        // The bold path holds the bytes of the regular face, so the bold file is found but its
        // font weighs 400.
        QTest::newRow("replaced: the bold file held a regular face") << true << 400 << false;
    }

    void fontChangeServesTheNextLabel()
    {
        QFETCH(bool, boldAtFirst);
        QFETCH(int, firstBoldWeight);
        QFETCH(bool, firstFromTheWeb);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedFakeFontSource fonts;
        const QByteArray webRegular = localFontData(kLiberationRegular);
        QVERIFY(!webRegular.isEmpty());
        fonts->webFonts.insert(NotoSansTcWeight::Regular, webRegular);
        // Only the first system font pair is used. Its real files are read from the machine, and
        // the fake source then offers them under the same paths.
        const auto& [regularFile, boldFile] = labelSystemFonts().pairs.constFirst();
        const QByteArray regularData = localFontData(regularFile.path);
        const QByteArray boldData = localFontData(boldFile.path);
        QVERIFY(!regularData.isEmpty() && !boldData.isEmpty());
        if (boldAtFirst) {
            fonts->files.insert(regularFile.path, regularData);
            fonts->files.insert(boldFile.path, regularData);
        }

        QStringList log;
        RecordingHostPlatform platform(log);
        std::optional<JobLabelFontPair> before;
        std::optional<JobLabelFontPair> after;
        Launch how;
        how.whileRunning = [&](QWidget&) {
            // This load comes before the change and fixes what the label used so far. The files
            // are then swapped, and only after that is the signal sent, so the second load has to
            // see the new files rather than reuse the earlier result.
            before = awaitTask(loadJobLabelFontPair());
            fonts->files.insert(regularFile.path, regularData);
            fonts->files.insert(boldFile.path, boldData);
            emit platform.systemFontsChanged();
            after = awaitTask(loadJobLabelFontPair());
        };
        QCOMPARE(launch(platform, log, how), 0);
        // Both stay empty if the loop ended before the probe ran the work, so this check has to
        // come before they are read.
        QVERIFY(before && after);
        QCOMPARE(before->bold.weight(), firstBoldWeight);
        // Compares two truth values, so it also fails when the second row gets the web font
        // although it has local files.
        QCOMPARE(before->regular.family() == QStringLiteral("Liberation Sans"), firstFromTheWeb);
        QCOMPARE(after->regular.family(), regularFile.family);
        QCOMPARE(after->bold.family(), boldFile.family);
        QCOMPARE(after->bold.weight(), 700);
    }
};

TOVRA_TEST(HostStartupTest)
#include "host_startup_test.moc"
