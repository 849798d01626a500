#include "support/fake_font_source.h"

#include <QFile>

QCoro::Task<QByteArray> FakeFontSource::notoSansTc(NotoSansTcWeight weight)
{
    requestedWeights.append(weight);
    const auto found = webFonts.constFind(weight);
    if (found == webFonts.constEnd()) {
        throw FontDownloadError("no network in this test");
    }
    co_return *found;
}

bool FakeFontSource::fontFileExists(const QString& path)
{
    return files.contains(path) || unreadableFiles.contains(path);
}

QByteArray FakeFontSource::readFontFile(const QString& path)
{
    if (unreadableFiles.contains(path) || !files.contains(path)) {
        throw FontFileError("unreadable in this test");
    }
    return files.value(path);
}

ScopedFakeFontSource::ScopedFakeFontSource()
{
    auto source = std::make_unique<FakeFontSource>();
    _source = source.get();
    FontSource::install(std::move(source));
}

ScopedFakeFontSource::~ScopedFakeFontSource()
{
    FontSource::install(nullptr);
}

QByteArray localFontData(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
