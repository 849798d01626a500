#pragma once

#include <QString>
#include <QUrl>

// The company server's base URL. Compiled-in default, overridden by the environment
// variable TOVRA_SERVER_URL. Only https is accepted, except loopback hosts (tests, stand-in).
class ServerConfig {
public:
    static QUrl baseUrl();
    // Returns false and keeps the old value when the address is not acceptable.
    static bool setBaseUrl(const QString& url);
    static bool isAcceptableBaseUrl(const QUrl& url);
    // Base URL joined with a path such as "/api/health.php".
    static QUrl endpoint(const QString& path);
};
