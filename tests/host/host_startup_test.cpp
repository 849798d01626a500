#include "host_startup.h"
#include "main/tovra_app.h"
#include "recording_host_platform.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Stands in for the QApplication, which the test process already has.
class RecordedApplication : public QObject {
public:
    explicit RecordedApplication(QStringList& log)
        : _log(log)
    {
    }
    ~RecordedApplication() override { _log.append(QStringLiteral("application gone")); }

private:
    QStringList& _log;
};

// Notes when the window is shown and when it paints its first frame; then runs the test's
// work inside the event loop and closes the window.
class WindowProbe : public QObject {
public:
    WindowProbe(QWidget* window, QStringList& log, std::function<void(QWidget&)> whileRunning)
        : QObject(window)
        , _window(window)
        , _log(log)
        , _whileRunning(std::move(whileRunning))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _window && event->type() == QEvent::Show) {
            _log.append(QStringLiteral("shown at opacity %1").arg(_window->windowOpacity()));
        }
        if (watched == _window && event->type() == QEvent::Paint && !_painted) {
            _painted = true;
            _log.append(QStringLiteral("first frame"));
            QTimer::singleShot(0, this, [this] {
                _whileRunning(*_window);
                _window->close();
            });
        }
        return false;
    }

private:
    QWidget* _window;
    QStringList& _log;
    std::function<void(QWidget&)> _whileRunning;
    bool _painted = false;
};

struct Launch {
    bool rootMade = true;
    std::function<void(QWidget&)> whileRunning = [](QWidget&) {};
};

int launch(RecordingHostPlatform& platform, QStringList& log, const Launch& how)
{
    HostStartup startup;
    startup.makeApplication = [&log](int&, char**) -> std::unique_ptr<QObject> {
        log.append(QStringLiteral("application"));
        return std::make_unique<RecordedApplication>(log);
    };
    startup.setIdentity = [&log] { log.append(QStringLiteral("identity")); };
    startup.registerServices = [&log] { log.append(QStringLiteral("services")); };
    startup.makeRootWindow = [&log, &how]() -> std::unique_ptr<QWidget> {
        log.append(QStringLiteral("root"));
        if (!how.rootMade) {
            return nullptr;
        }
        auto root = std::make_unique<TovraApp>();
        new WindowProbe(root.get(), log, how.whileRunning);
        return root;
    };
    // A loop that would never end fails the test instead of hanging it.
    QObject guard;
    QTimer::singleShot(20000, &guard, [&log] {
        log.append(QStringLiteral("timed out"));
        QCoreApplication::exit(0);
    });
    int argc = 1;
    char name[] = "TovraERP_App";
    char* argv[] = {name, nullptr};
    return runHost(platform, argc, argv, startup);
}

} // namespace

class HostStartupTest : public QObject {
    Q_OBJECT

private slots:
    void failsWithOneBeforeTheLoop_data()
    {
        QTest::addColumn<bool>("rootMade");
        QTest::addColumn<QStringList>("steps");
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
};

TOVRA_TEST(HostStartupTest)
#include "host_startup_test.moc"
