#pragma once

#include "core/platform/font_source.h"
#include "core/platform/label_fonts.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>

// A font source without network or system fonts unless the test gives them. Set it up
// before the first load: files are looked at on a worker thread.
class FakeFontSource : public FontSource {
public:
    QCoro::Task<QByteArray> notoSansTc(NotoSansTcWeight weight) override;
    bool fontFileExists(const QString& path) override;
    QByteArray readFontFile(const QString& path) override;

    QHash<NotoSansTcWeight, QByteArray> webFonts; // a weight not here fails to download
    QHash<QString, QByteArray> files;             // path -> data
    QSet<QString> unreadableFiles;                // exist, but reading fails
    QList<NotoSansTcWeight> requestedWeights;

    // Each read of a file: its path and whether it ran on the thread of the caller.
    struct FileRead {
        QString path;
        bool onCallerThread = false;
    };
    QList<FileRead> fileReads() const;

private:
    mutable QMutex _readsMutex;
    QList<FileRead> _fileReads;
};

// Installs a FakeFontSource for the lifetime of this object.
class ScopedFakeFontSource {
public:
    ScopedFakeFontSource();
    ~ScopedFakeFontSource();
    FakeFontSource* operator->() const { return _source; }
    FakeFontSource& operator*() const { return *_source; }

private:
    FakeFontSource* _source;
};

// The first system pair's files of this machine, as an offline machine has them.
void offerLabelSystemFonts(FakeFontSource& source, bool withBold);
// A font file of this machine, read whole once per test process; empty when missing.
QByteArray localFontData(const QString& path);
// A font file of this machine as a PDF font, registered once per test process.
PdfFont localPdfFont(const LabelFontFile& file);
// The first system pair of this machine as PDF fonts.
JobLabelFontPair localSystemFontPair();
