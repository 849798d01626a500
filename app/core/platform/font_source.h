#pragma once

#include "core/base/seam.h"
#include "core/platform/pdf_font.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

// A web font that could not be fetched: no answer within the time limit, no connection, or
// an answer without a font.
class FontDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A font file that exists but could not be read whole.
class FontFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class NotoSansTcWeight { Regular, Bold, ExtraBold, Black };

// Where the fonts of PDFs come from: Noto Sans TC from the web-font service, and font files
// of the system. Each weight and each file becomes a font once per source, that is once per
// process: reading and parsing run on a worker, later requests get the kept font at once.
class FontSource : public Seam<FontSource> {
public:
    virtual ~FontSource() = default;

    // Throws FontDownloadError, PdfFontError.
    QCoro::Task<PdfFont> webFont(NotoSansTcWeight weight);
    // The font of a system file (`family` picks a face of a collection); nothing when there
    // is no such file. Throws FontFileError, PdfFontError.
    QCoro::Task<std::optional<PdfFont>> fileFont(QString path, QString family);
    // Fonts were installed or removed while the program runs: the next fileFont() looks at
    // the files again instead of serving what it found before.
    void forgetFileFonts();

    // The font data of one weight. Throws FontDownloadError.
    virtual QCoro::Task<QByteArray> notoSansTc(NotoSansTcWeight weight) = 0;
    // These two run on a worker thread.
    virtual bool fontFileExists(const QString& path) = 0;
    // The file whole. Throws FontFileError.
    virtual QByteArray readFontFile(const QString& path) = 0;

protected:
    // Drops what the source keeps about file contents; by default it keeps nothing.
    virtual void _forgetFileContents() {}

private:
    QHash<NotoSansTcWeight, PdfFont> _webFonts;
    QHash<QPair<QString, QString>, PdfFont> _fileFonts; // by path and family
};

template <>
std::unique_ptr<FontSource> Seam<FontSource>::createDefault();

// The web-font service's base address: the environment variable TOVRA_FONT_BASE_URL, else
// the one built in. Only https, or http to a loopback host.
QUrl webFontBaseUrl();
// The address of one weight below the base address.
QUrl notoSansTcUrl(NotoSansTcWeight weight);
