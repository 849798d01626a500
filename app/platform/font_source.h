#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include <memory>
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

// Where the font data of PDFs comes from: Noto Sans TC from the web-font service, and font
// files of the system.
class FontSource {
public:
    virtual ~FontSource() = default;
    // Throws FontDownloadError.
    virtual QCoro::Task<QByteArray> notoSansTc(NotoSansTcWeight weight) = 0;
    virtual bool fontFileExists(const QString& path) = 0;
    // The file whole. Throws FontFileError.
    virtual QByteArray readFontFile(const QString& path) = 0;

    static FontSource& instance();
    static void install(std::unique_ptr<FontSource> source);
};

// The web-font service's base address: the environment variable TOVRA_FONT_BASE_URL, else
// the one built in. Only https, or http to a loopback host.
QUrl webFontBaseUrl();
// The address of one weight below the base address.
QUrl notoSansTcUrl(NotoSansTcWeight weight);
