/*
 * Reads images from and writes text to the system clipboard through Qt, as the default behind the
 * Clipboard seam.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class SystemClipboard : public Clipboard {
public:
    std::optional<QImage> image() const override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasImage()) {
            return std::nullopt;
        }
        QImage picture = qvariant_cast<QImage>(data->imageData());
        // Offered image data may still fail to convert to a QImage; this check ensures that a
        // returned image is never null.
        if (picture.isNull()) {
            return std::nullopt;
        }
        return picture;
    }

    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

} // namespace

template <>
std::unique_ptr<Clipboard> Seam<Clipboard>::createDefault()
{
    return std::make_unique<SystemClipboard>();
}
