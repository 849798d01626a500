/*
 * Supplies font bytes from two places: Noto Sans TC by download, and font files from disk. A
 * download looks in the cache first, then builds its address from the configured base, and turns
 * HTTP failures into FontDownloadError so callers need not know the network layer. One source
 * serves the process, created on first use unless install has set another.
 */
#include "platform/font_source.h"

#include "net/http_client.h"
#include "net/server_config.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <chrono>

namespace {

// A closed network must not hang a print for longer than this per font.
constexpr std::chrono::seconds kDownloadTimeLimit{10};

QString fileName(NotoSansTcWeight weight)
{
    switch (weight) {
    case NotoSansTcWeight::Regular: return QStringLiteral("NotoSansTC-Regular.ttf");
    case NotoSansTcWeight::Bold: return QStringLiteral("NotoSansTC-Bold.ttf");
    case NotoSansTcWeight::ExtraBold: return QStringLiteral("NotoSansTC-ExtraBold.ttf");
    case NotoSansTcWeight::Black: return QStringLiteral("NotoSansTC-Black.ttf");
    }
    return QString();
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
        // Tested after the cache, so a weight already fetched is still served when no base address
        // is configured.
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
        // An empty body is refused even with status 200, so no empty font enters the cache.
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw FontFileError("font file cannot be opened: " + file.errorString().toStdString());
        }
        const QByteArray data = file.readAll();
        // readAll returns whatever it got and does not throw, so a file cut short by a read error
        // shows only in error().
        if (file.error() != QFileDevice::NoError) {
            throw FontFileError("font file cannot be read: " + file.errorString().toStdString());
        }
        return data;
    }

private:
    QHash<NotoSansTcWeight, QByteArray> _fetched;
};

std::unique_ptr<FontSource>& slot()
{
    static std::unique_ptr<FontSource> source;
    return source;
}

} // namespace

FontSource& FontSource::instance()
{
    if (!slot()) {
        slot() = std::make_unique<WebAndSystemFontSource>();
    }
    return *slot();
}

// Replacing the source destroys the old one together with its cached fonts, and references from
// instance end with it. After a null source, instance creates the default again.
void FontSource::install(std::unique_ptr<FontSource> source)
{
    slot() = std::move(source);
}

QUrl webFontBaseUrl()
{
    // Empty when no source is configured: the labels then use the system fonts at once.
    const QString fromEnv = qEnvironmentVariable("TOVRA_FONT_BASE_URL").trimmed();
    // A blank variable falls back to the built-in address, but one that is set and not acceptable
    // gives an empty URL, not the built-in one.
    const QUrl candidate(fromEnv.isEmpty() ? QStringLiteral(TOVRA_DEFAULT_FONT_BASE_URL) : fromEnv);
    return ServerConfig::isAcceptableBaseUrl(candidate) ? candidate : QUrl();
}

QUrl notoSansTcUrl(NotoSansTcWeight weight)
{
    QUrl url = webFontBaseUrl();
    QString path = url.path();
    // Trailing slashes are cut so that exactly one stands before the file name: the path
    // "/fonts//" becomes "/fonts/NotoSansTC-Bold.ttf" for Bold, and an empty path becomes
    // "/NotoSansTC-Bold.ttf".
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1Char('/') + fileName(weight));
    return url;
}
