/*
 * Holds the one base URL of the process and joins endpoint paths to it. The URL is settled on
 * first use from the environment or the built-in default, and setBaseUrl replaces it for later
 * calls. An address from either source has to pass isAcceptableBaseUrl to be taken.
 */
#include "core/net/server_config.h"

#include "core/base/diagnostic_line.h"

#include <QHostAddress>
#include <QtGlobal>

namespace {

QUrl& storedBaseUrl()
{
    // Runs once, at the first call; a later change of the environment variable has no effect.
    static QUrl url = [] {
        const QString fromEnv = qEnvironmentVariable("TOVRA_SERVER_URL").trimmed();
        const QUrl candidate(fromEnv.isEmpty() ? QStringLiteral(TOVRA_DEFAULT_SERVER_URL) : fromEnv);
        if (ServerConfig::isAcceptableBaseUrl(candidate)) {
            return candidate;
        }
        qCWarning(lcConfig, "TOVRA_SERVER_URL is not an https address; using the built-in server address");
        return QUrl(QStringLiteral(TOVRA_DEFAULT_SERVER_URL));
    }();
    return url;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // A host that is no IP literal gives a null address, as no name lookup is made here.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl ServerConfig::baseUrl()
{
    return storedBaseUrl();
}

bool ServerConfig::setBaseUrl(const QString& url)
{
    const QUrl candidate(url.trimmed());
    if (!isAcceptableBaseUrl(candidate)) {
        return false;
    }
    storedBaseUrl() = candidate;
    return true;
}

bool ServerConfig::isAcceptableBaseUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QUrl ServerConfig::endpoint(const QString& path)
{
    QUrl url = baseUrl();
    QString base = url.path();
    // Trailing slashes go because the join brings its own: a base path /app/ with api/x gives
    // /app/api/x, and a base path / with /api/x gives /api/x.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    url.setPath(base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}
