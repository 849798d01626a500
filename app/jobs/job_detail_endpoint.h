#pragma once

#include <QString>
#include <QUrl>

// GET /api/job_detail_api.php with `control_no` and `lang`, in this order.
QUrl jobDetailUrl(const QString& controlNo, const QString& lang);
