/*
 * Reads images from the application's clipboard and puts text on it. imageBytes() prefers data
 * already encoded as one of the imageFileTypes() and passes it on undecoded; only when none is
 * offered does it have encodePng() turn the decoded picture into a file on a worker. Nothing is
 * kept between calls, so each one sees the clipboard as it is at that moment.
 */
#include "core/platform/clipboard.h"

#include "core/base/worker.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace {

// The names each image file type goes by on the clipboard, first the standard one.
const QList<QStringList>& imageFileTypes()
{
    static const QList<QStringList> types{
#ifdef Q_OS_WIN
        // Windows names its registered clipboard formats "PNG" and "JFIF".
        {QStringLiteral("image/png"), QStringLiteral("application/x-qt-windows-mime;value=\"PNG\"")},
        {QStringLiteral("image/jpeg"), QStringLiteral("application/x-qt-windows-mime;value=\"JFIF\"")},
#else
        {QStringLiteral("image/png")},
        {QStringLiteral("image/jpeg")},
#endif
        {QStringLiteral("image/webp")},
    };
    return types;
}

// When nothing gets written the result is empty, which imageBytes() reports as none.
QByteArray encodePng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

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

    QCoro::Task<std::optional<QByteArray>> imageBytes() override
    {
        // The clipboard needs a GUI application object: with a plain QCoreApplication, or none,
        // the cast gives null.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            throw ClipboardUnavailable("no clipboard without a GUI application");
        }
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data) {
            throw ClipboardUnavailable("the system clipboard could not be read");
        }
        for (const QStringList& names : imageFileTypes()) {
            for (const QString& name : names) {
                if (data->hasFormat(name)) {
                    QByteArray bytes = data->data(name);
                    // The first format on offer decides: if its data is empty the result is none,
                    // and neither the later types nor the bitmap are tried.
                    co_return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(bytes));
                }
            }
        }
        if (!data->hasImage()) {
            co_return std::nullopt;
        }
        // Taken before the co_await: the clipboard may change during the suspension and invalidate
        // the mime data, while this QImage keeps its own hold on the pixels.
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (picture.isNull()) {
            co_return std::nullopt;
        }
        // A screenshot is large: encoding it takes the UI thread too long.
        QByteArray png = co_await onWorker(&encodePng, picture);
        co_return png.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(png));
    }

    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

} // namespace

template <>
std::unique_ptr<Clipboard> Seam<Clipboard>::createDefault()
{
    return std::make_unique<SystemClipboard>();
}
