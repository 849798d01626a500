#include "ui/platform/image_file_dialog.h"

#include "ui/platform/file_dialogs.h"

#include <QStringList>

QCoro::Task<std::optional<QString>> openImageFileDialog(QString title)
{
    // Built apart from the co_await: GCC 12 cannot keep an initializer list across one.
    QStringList extensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                           QStringLiteral("webp"), QStringLiteral("JPG"),  QStringLiteral("JPEG"),
                           QStringLiteral("PNG"),  QStringLiteral("WEBP")};
    co_return co_await FileDialogs::instance().openFile(std::move(title), QStringLiteral("images"),
                                                        std::move(extensions));
}
