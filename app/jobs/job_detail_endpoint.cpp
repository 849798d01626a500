/*
 * Builds the request address from the configured server endpoint and the two query values; it
 * sends nothing itself.
 */
#include "jobs/job_detail_endpoint.h"

#include "net/query_encoding.h"
#include "net/server_config.h"

QUrl jobDetailUrl(const QString& controlNo, const QString& lang)
{
    return withQuery(ServerConfig::endpoint(QStringLiteral("/api/job_detail_api.php")),
                     {{QStringLiteral("control_no"), controlNo}, {QStringLiteral("lang"), lang}});
}
