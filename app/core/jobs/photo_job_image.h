#pragma once

#include <QByteArray>
#include <QString>

// The largest picture of a work order that is sent for recognition: 15 MiB.
inline constexpr qsizetype kMaxPhotoJobImageBytes = 15 * 1024 * 1024;

// The upload name of a picture that has no file name of its own.
QString defaultPhotoJobImageName();

// The upload name of clipboard bytes by their content: "erp_screenshot.jpg" for JPEG
// (FF D8 FF), "erp_screenshot.webp" for the WebP container (RIFF, then WEBP at byte 8), else
// "erp_screenshot.png".
QString filenameForImageBytes(const QByteArray& bytes);
