#pragma once

#include "core/auth/session_controller_probe.h"
#include "ui/main/home_page.h"

// Reaches into the home screen: puts a signed-in user or a running restore in place, reads the
// session values that are never shown, and calls the reminder's production opener.
class HomePageProbe {
public:
    static void signIn(HomePage& page, const Session& session)
    {
        SessionControllerProbe::enterSession(*page._sessionController, session);
    }

    static void setRestoring(HomePage& page, const QString& message)
    {
        SessionControllerProbe::setRestoring(*page._sessionController, message);
    }

    static const std::optional<Session>& session(const HomePage& page) { return page._sessionController->session(); }
    static std::optional<QString> userName(const HomePage& page)
    {
        return session(page) ? std::optional<QString>(session(page)->name) : std::nullopt;
    }
    // zh-TW while nobody is signed in.
    static QString lang(const HomePage& page)
    {
        return session(page) ? session(page)->language : QStringLiteral("zh-TW");
    }
    static QString cookie(const HomePage& page) { return session(page) ? session(page)->cookie : QString(); }
    static std::optional<QString> employeeCode(const HomePage& page)
    {
        return session(page) ? std::optional<QString>(session(page)->employeeCode) : std::nullopt;
    }
    static QStringList permissions(const HomePage& page)
    {
        return session(page) ? session(page)->permissions : QStringList();
    }
    static ProductionOverdueMonitor* monitor(const HomePage& page) { return page._sessionController->overdueMonitor(); }

    static void openProductionFromOverdue(HomePage& page, std::optional<ProductionOverdueRun> run)
    {
        page._openProductionFromOverdue(std::move(run));
    }
};
