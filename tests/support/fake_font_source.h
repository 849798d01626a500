#pragma once

#include "platform/font_source.h"

#include <QHash>
#include <QList>
#include <QSet>

// A font source without network or system fonts unless the test gives them.
class FakeFontSource : public FontSource {
public:
    QCoro::Task<QByteArray> notoSansTc(NotoSansTcWeight weight) override;
    bool fontFileExists(const QString& path) override;
    QByteArray readFontFile(const QString& path) override;

    QHash<NotoSansTcWeight, QByteArray> webFonts;  // a weight not here fails to download
    QHash<QString, QByteArray> files;              // path -> data
    QSet<QString> unreadableFiles;                 // exist, but reading fails
    QList<NotoSansTcWeight> requestedWeights;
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

// A font file of this machine, read whole; empty when missing.
QByteArray localFontData(const QString& path);
