/*
 * Names a picture by its first bytes; unknown or empty content gets the PNG name.
 */
#include "core/jobs/photo_job_image.h"

QString defaultPhotoJobImageName()
{
    return QStringLiteral("erp_screenshot.png");
}

QString filenameForImageBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return QStringLiteral("erp_screenshot.jpg");
    }
    // Twelve bytes hold RIFF, a four-byte length and WEBP.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return QStringLiteral("erp_screenshot.webp");
    }
    return defaultPhotoJobImageName();
}
