#include "core/platform/font_source.h"

#include "core/base/worker.h"
#include "core/net/http_client.h"
#include "core/net/server_config.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// A closed network must not hang a print for longer than this per font.
constexpr std::chrono::seconds kDownloadTimeLimit{10};

QString fileName(NotoSansTcWeight weight)
{
    switch (weight) {
    case NotoSansTcWeight::Regular:
        return QStringLiteral("NotoSansTC-Regular.ttf");
    case NotoSansTcWeight::Bold:
        return QStringLiteral("NotoSansTC-Bold.ttf");
    case NotoSansTcWeight::ExtraBold:
        return QStringLiteral("NotoSansTC-ExtraBold.ttf");
    case NotoSansTcWeight::Black:
        return QStringLiteral("NotoSansTC-Black.ttf");
    }
    return QString();
}

QMutex& mappedFilesMutex()
{
    static QMutex mutex;
    return mutex;
}

// Path -> contents of the mapped font files.
QHash<QString, QByteArray>& mappedFiles()
{
    static QHash<QString, QByteArray> files;
    return files;
}

// The files stay open (and so mapped) for the process.
std::vector<std::unique_ptr<QFile>>& openFiles()
{
    static std::vector<std::unique_ptr<QFile>> files;
    return files;
}

class WebAndSystemFontSource : public FontSource {
public:
    QCoro::Task<QByteArray> notoSansTc(NotoSansTcWeight weight) override
    {
        // Fetched fonts are kept for the process; failures are not, the network may return.
        const auto cached = _fetched.constFind(weight);
        if (cached != _fetched.constEnd()) {
            co_return *cached;
        }
        if (webFontBaseUrl().isEmpty()) {
            throw FontDownloadError("no web-font source is configured");
        }
        const QUrl url = notoSansTcUrl(weight);
        HttpReply reply;
        try {
            reply = co_await Http::get(url, {}, TimeLimit::whole(kDownloadTimeLimit));
        } catch (const HttpException& error) {
            throw FontDownloadError("web font not reachable: " + error.detail().toStdString());
        }
        if (reply.status != 200 || reply.body.isEmpty()) {
            throw FontDownloadError("web font answered with status " + std::to_string(reply.status));
        }
        _fetched.insert(weight, reply.body);
        co_return reply.body;
    }

    bool fontFileExists(const QString& path) override
    {
        const QFileInfo info(path);
        return info.exists() && info.isFile();
    }

    QByteArray readFontFile(const QString& path) override
    {
        // Mapped, not copied: the font database keeps using the data for as long as the
        // process runs, and only the pages a font engine touches become resident.
        const QMutexLocker lock(&mappedFilesMutex());
        if (const auto found = mappedFiles().constFind(path); found != mappedFiles().constEnd()) {
            return *found;
        }
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            throw FontFileError("font file cannot be opened: " + file->errorString().toStdString());
        }
        const qint64 size = file->size();
        uchar* data = size > 0 ? file->map(0, size) : nullptr;
        if (!data) {
            // An empty file, or one that cannot be mapped: read it whole instead.
            const QByteArray whole = file->readAll();
            if (file->error() != QFileDevice::NoError) {
                throw FontFileError("font file cannot be read: " + file->errorString().toStdString());
            }
            return whole;
        }
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
        openFiles().push_back(std::move(file));
        mappedFiles().insert(path, bytes);
        return bytes;
    }

protected:
    void _forgetFileContents() override
    {
        // The files stay open: fonts made from them may still be drawing.
        const QMutexLocker lock(&mappedFilesMutex());
        mappedFiles().clear();
    }

private:
    QHash<NotoSansTcWeight, QByteArray> _fetched;
};

} // namespace

QCoro::Task<PdfFont> FontSource::webFont(NotoSansTcWeight weight)
{
    if (const auto found = _webFonts.constFind(weight); found != _webFonts.constEnd()) {
        co_return *found;
    }
    const QByteArray data = co_await notoSansTc(weight);
    const PdfFont font = co_await onWorker(PdfFont::fromData, data, QString());
    _webFonts.insert(weight, font);
    co_return font;
}

QCoro::Task<std::optional<PdfFont>> FontSource::fileFont(QString path, QString family)
{
    const QPair<QString, QString> key(path, family);
    if (const auto found = _fileFonts.constFind(key); found != _fileFonts.constEnd()) {
        co_return *found;
    }
    // The source outlives every load: it is only replaced by tests, between loads.
    const std::optional<PdfFont> font = co_await onWorker(
        [](FontSource* source, const QString& file, const QString& face) -> std::optional<PdfFont> {
            if (!source->fontFileExists(file)) {
                return std::nullopt;
            }
            return PdfFont::fromData(source->readFontFile(file), face);
        },
        this, path, family);
    if (font) {
        _fileFonts.insert(key, *font);
    }
    co_return font;
}

void FontSource::forgetFileFonts()
{
    _fileFonts.clear();
    _forgetFileContents();
}

template <>
std::unique_ptr<FontSource> Seam<FontSource>::createDefault()
{
    return std::make_unique<WebAndSystemFontSource>();
}

QUrl webFontBaseUrl()
{
    // Empty when no source is configured: the labels then use the system fonts at once.
    const QString fromEnv = qEnvironmentVariable("TOVRA_FONT_BASE_URL").trimmed();
    const QUrl candidate(fromEnv.isEmpty() ? QStringLiteral(TOVRA_DEFAULT_FONT_BASE_URL) : fromEnv);
    return ServerConfig::isAcceptableBaseUrl(candidate) ? candidate : QUrl();
}

QUrl notoSansTcUrl(NotoSansTcWeight weight)
{
    QUrl url = webFontBaseUrl();
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1Char('/') + fileName(weight));
    return url;
}
