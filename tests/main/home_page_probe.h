#pragma once

#include "main/home_page.h"

// Reaches into the home screen: puts a signed-in user or a running restore in place, reads the
// session values that are never shown, and calls the reminder's production opener.
class HomePageProbe {
public:
    static void signIn(HomePage& page, const HomeSignedInUser& user, const QString& cookie)
    {
        page._cookie = cookie;
        page._applySignedInUser(user);
    }

    static void setRestoring(HomePage& page, const QString& message)
    {
        page._restoringSession = true;
        page._message = message;
        page._render();
    }

    static std::optional<QString> userName(const HomePage& page) { return page._userName; }
    static QString lang(const HomePage& page) { return page._lang; }
    static QString cookie(const HomePage& page) { return page._cookie; }
    static std::optional<QString> employeeCode(const HomePage& page) { return page._employeeCode; }
    static QStringList permissions(const HomePage& page) { return page._permissions; }
    static ProductionOverdueMonitor* monitor(const HomePage& page) { return page._overdueMonitor; }

    static void openProductionFromOverdue(HomePage& page, std::optional<ProductionOverdueRun> run)
    {
        page._openProductionFromOverdue(std::move(run));
    }
};
