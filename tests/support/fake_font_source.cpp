/*
 * Serves label fonts to tests from in-memory tables, and reads this machine's real font files for
 * tests that need them. A test fills the tables through ScopedFakeFontSource; whatever then asks
 * the installed FontSource gets those answers. localFontData() does the disk reads, and both
 * localPdfFont() and offerLabelSystemFonts() build on it.
 */
#include "support/fake_font_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

QCoro::Task<QByteArray> FakeFontSource::notoSansTc(NotoSansTcWeight weight)
{
    // Noted before the lookup, so a weight that fails to download is recorded as well.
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
    {
        const QMutexLocker lock(&_readsMutex);
        // Also noted ahead of the checks, so failed reads count; the application object's thread
        // stands for the caller's.
        _fileReads.append({path, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
    if (unreadableFiles.contains(path) || !files.contains(path)) {
        throw FontFileError("unreadable in this test");
    }
    return files.value(path);
}

QList<FakeFontSource::FileRead> FakeFontSource::fileReads() const
{
    const QMutexLocker lock(&_readsMutex);
    // The copy is made while the lock is still held.
    return _fileReads;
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

void offerLabelSystemFonts(FakeFontSource& source, bool withBold)
{
    const auto& [regular, bold] = labelSystemFonts().pairs.constFirst();
    source.files.insert(regular.path, localFontData(regular.path));
    if (withBold) {
        source.files.insert(bold.path, localFontData(bold.path));
    }
}

QByteArray localFontData(const QString& path)
{
    // The same data for every caller: registering it again then costs no memory.
    static QHash<QString, QByteArray> read;
    if (!read.contains(path)) {
        QFile file(path);
        // A file that cannot be opened is kept as empty data and not tried again.
        read.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return read.value(path);
}

PdfFont localPdfFont(const LabelFontFile& file)
{
    static QHash<QString, PdfFont> registered;
    // The newline keeps "a" + "bc" apart from "ab" + "c".
    const QString key = file.path + QLatin1Char('\n') + file.family;
    if (!registered.contains(key)) {
        registered.insert(key, PdfFont::fromData(localFontData(file.path), file.family));
    }
    return registered.value(key);
}

JobLabelFontPair localSystemFontPair()
{
    const auto& [regular, bold] = labelSystemFonts().pairs.constFirst();
    return {localPdfFont(regular), localPdfFont(bold)};
}
