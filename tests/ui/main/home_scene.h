/*
 * Puts a TovraApp on scripted server replies and reads its home page back by object name. The
 * constructor resets process-wide state and scripts the translations; a test then scripts the
 * health reply and calls start(). The look-ups from home() downwards go through the app pointer,
 * so they are valid only after start().
 */
#pragma once

#include "home_page_probe.h"

#include "core/l10n/app_text.h"
#include "support/server_scene.h"
#include "support_ui/screenshot.h"
#include "ui/main/tovra_app.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/navigator.h"

#include <QLabel>
#include <QTest>

#include <memory>

// The application's root with its home screen against a scripted server and an in-memory
// secure store, without page animations.
struct HomeScene : ServerScene {
    static inline const QString kHealthPath = QStringLiteral("/api/health.php");
    static inline const QString kLanguagePath = QStringLiteral("/api/language_api.php");

    // Texts the server supplies for keys without a built-in one.
    static inline const QByteArray kTranslations = R"({"status":"ok","translations":{
        "nas_connecting":"正在連線公司伺服器…","nas_connected":"公司伺服器已連線","nas_api_error":"伺服器回應異常",
        "retry_connection":"重新連線","scan_qr_login":"掃描 QR 登入","other_login_methods":"其他登入方式",
        "password":"密碼","login":"登入","remember_keep_login":"記住我，保持登入","session_restoring":"正在恢復登入…",
        "company_system_title":"Tovra 企業管理系統","logout":"登出"}})";

    // These must match the entries in kTranslations character for character, except
    // kConnectionFailed, which has no entry there.
    static inline const QString kConnecting = QStringLiteral("正在連線公司伺服器…");
    static inline const QString kConnected = QStringLiteral("公司伺服器已連線");
    static inline const QString kApiError = QStringLiteral("伺服器回應異常");
    static inline const QString kConnectionFailed = QStringLiteral("NAS 伺服器無法連線");

    // Null until start() creates it.
    std::unique_ptr<TovraApp> app;

    HomeScene()
    {
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        // Scripted before start(), so the reply is in place before the app exists to ask for it.
        server.on("POST", kLanguagePath, FakeServer::Response::json(kTranslations));
    }

    ~HomeScene()
    {
        settleRequests();
        // Reset by hand because members otherwise outlive the destructor body: the widgets must be
        // gone before the texts are cleared.
        app.reset();
        AppText::clear();
    }

    void healthy() { server.on("GET", kHealthPath, FakeServer::Response::json(R"({"status":"ok"})")); }

    void start(QSize size = QSize(1280, 720))
    {
        app = std::make_unique<TovraApp>();
        app->resize(size);
        app->show();
    }

    // Takes the bottom route, so it still finds the home page when other pages lie above it; null
    // if that page has another type.
    HomePage* home() const { return qobject_cast<HomePage*>(app->navigator()->routes().first().page); }

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        T* widget = home()->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(widget);
        return widget;
    }

    // Visibility is judged relative to the home page, so a page covering it makes no difference.
    bool shown(const char* name) const { return find(name)->isVisibleTo(home()); }
    QString status() const { return find<QLabel>("nasStatus")->text(); }
    QColor statusColor() const { return find<QLabel>("nasStatus")->palette().color(QPalette::WindowText); }
    // Text left in a hidden label counts as no message.
    QString message() const { return shown("homeMessage") ? find<QLabel>("homeMessage")->text() : QString(); }

    // Names of the home column's parts that are on screen.
    QStringList visibleParts() const
    {
        // Nested widgets are left out; a visible child without an object name adds an empty
        // string.
        QStringList names;
        for (QWidget* part : find("homeColumn")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (part->isVisibleTo(home())) {
                names.append(part->objectName());
            }
        }
        return names;
    }

    // Saves the window once pending layouts have settled.
    void snap(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(*app, name);
    }
};
