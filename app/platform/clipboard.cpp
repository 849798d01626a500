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
        if (picture.isNull()) {
            return std::nullopt;
        }
        return picture;
    }

    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

std::unique_ptr<Clipboard>& slot()
{
    static std::unique_ptr<Clipboard> clipboard;
    return clipboard;
}

} // namespace

Clipboard& Clipboard::instance()
{
    if (!slot()) {
        slot() = std::make_unique<SystemClipboard>();
    }
    return *slot();
}

void Clipboard::install(std::unique_ptr<Clipboard> clipboard)
{
    slot() = std::move(clipboard);
}
