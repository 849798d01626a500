// tovra_bench_session URL
// The application against the stand-in at URL, linked as the shipped client is (no test or
// server libraries): first frame, sign-in, the 30×200 order opened, refreshed and left; memory
// and the longest UI-thread stall.
#include "bench_probe.h"
#include "core/base/large_allocations.h"
#include "large_order.h"
#include "stall_probe.h"
#include "ui/main/platform_services.h"
#include "ui/main/tovra_app.h"
#include "ui/main/window_placement.h"
#include "ui/toolkit/app_lifecycle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int kWaitMs = 20000;
constexpr int kSettleMs = 1000;

using bench::shown;
using bench::waitShown;

// Typed as the gun types: one key press and release per character, then Return. False when no
// widget has the focus.
bool typeIntoFocus(const QString& text)
{
    QWidget* field = QApplication::focusWidget();
    if (!field) {
        return false;
    }
    const auto key = [field](int code, const QString& typed) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &release);
    };
    for (const QChar c : text) {
        key(c.toUpper().unicode(), QString(c));
    }
    key(Qt::Key_Return, QStringLiteral("\r"));
    return true;
}

int processCards(QWidget* root)
{
    return int(root->findChildren<QWidget*>(QStringLiteral("processCard")).size());
}

// Signs in as the administrator, opens the 30×200 order by its control number from the ERP
// scan screen, refreshes it and goes back, as a user would.
bool runSession(TovraApp& root)
{
    if (!waitShown(&root, "otherLoginMethodsButton")) {
        return false;
    }
    shown<QPushButton>(&root, "otherLoginMethodsButton")->click();
    shown<QLineEdit>(&root, "accountField")->setText(QStringLiteral("A001"));
    shown<QLineEdit>(&root, "passwordField")->setText(QStringLiteral("admin123"));
    shown<QPushButton>(&root, "loginButton")->click();
    if (!waitShown(&root, "homeModuleSections")) {
        return false;
    }
    bench::wait(kSettleMs);
    bench::report("rss_signed_in_kb", double(bench::statusKb("VmRSS")));

    shown<QAbstractButton>(&root, "card_module_erp")->click();
    if (!waitShown(&root, "scan_jobButton")) {
        return false;
    }
    shown<QPushButton>(&root, "scan_jobButton")->click();
    if (!waitShown(&root, "scanUseGunButton")) {
        return false;
    }
    shown<QPushButton>(&root, "scanUseGunButton")->click();
    bench::wait(200);
    if (!typeIntoFocus(QString::fromLatin1(devserver::kLargeOrderControlNo))
        || !bench::waitFor([&] { return processCards(&root) == 30; }, kWaitMs)) {
        return false;
    }
    bench::wait(kSettleMs);
    bench::report("rss_order_kb", double(bench::statusKb("VmRSS")));

    shown<QToolButton>(&root, "refreshButton")->click();
    bench::wait(kSettleMs);
    shown<QToolButton>(&root, "navBackButton")->click();
    bench::wait(kSettleMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tovra_bench_session URL\n");
        return 2;
    }
    const QString serverUrl = QString::fromLocal8Bit(argv[1]);
    qputenv("TOVRA_SERVER_URL", serverUrl.toUtf8());
    // As host/main.cpp starts the client.
    giveLargeAllocationsBack();
    QApplication application(argc, argv);
    setTovraApplicationIdentity();
    // The shipped client's services (and with them its libraries); not its overdue reminders,
    // whose dialog would stand over the demo admin's session.
    registerPlatformServices();
    TovraApp root;
    bench::FirstFrameReport firstFrame(&root);
    placeMainWindow(root);
    AppLifecycle::instance().watchWindow(root.windowHandle());
    showAfterFirstFrame(root);

    int result = 1;
    QTimer::singleShot(0, [&] {
        StallProbe stalls;
        if (runSession(root)) {
            bench::report("stall_max_ms", stalls.longestMs());
            result = 0;
        }
        QApplication::quit();
    });
    application.exec();
    return result;
}
