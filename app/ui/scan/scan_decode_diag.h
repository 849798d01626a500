#pragma once

#include <QObject>
#include <QString>

// Process-wide counters about camera decoding, for diagnosing a scanner in the field.
// Every change raises `version`; listeners connect to versionChanged.
class ScanDecodeDiag : public QObject {
    Q_OBJECT
public:
    static ScanDecodeDiag& instance();

    static int version();
    static QString decoder();
    static int frames();
    static bool decoded();

    // decoder "-", no frames, nothing decoded.
    static void reset();
    // Counts one analysed frame; raises `version` at the first and at every 15th.
    static void noteFrame();
    static void setDecoder(const QString& decoder);
    static void setDecoded(bool decoded);
    static void raiseVersion();

    static constexpr int kFrameNoticeEvery = 15;

signals:
    void versionChanged(int version);

private:
    ScanDecodeDiag() = default;

    int _version = 0;
    QString _decoder = QStringLiteral("-");
    int _frames = 0;
    bool _decoded = false;
};
