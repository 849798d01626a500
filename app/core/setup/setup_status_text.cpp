/*
 * Looks the status up in a table built on the first call. The second argument of value() is the
 * fallback: "pending" gives "setup_pending", while an unlisted status comes back unchanged.
 */
#include "core/setup/setup_status_text.h"

#include <QHash>

QString setupStatusText(const QString& status)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("in_progress"), QStringLiteral("setup_in_progress")},
        {QStringLiteral("completed"), QStringLiteral("setup_completed")},
        {QStringLiteral("pending"), QStringLiteral("setup_pending")},
        {QStringLiteral("stopped_temp_close"), QStringLiteral("setup_stopped_temp_close")},
        {QStringLiteral("force_closed"), QStringLiteral("setup_force_closed")},
    };
    return keys.value(status, status);
}
