#pragma once

#include <QString>
#include <QCoroTask>

#include <optional>

// The open-file dialog for one photo: the type group "images" (JPEG, PNG, WebP, the extensions
// in either case). None when cancelled.
QCoro::Task<std::optional<QString>> openImageFileDialog(QString title);
