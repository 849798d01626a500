/*
 * Keeps the decoding figures in one shared object behind static functions. setDecoder and
 * setDecoded only store their value; listeners are told by raiseVersion, which reset and noteFrame
 * also call.
 */
#include "ui/scan/scan_decode_diag.h"

ScanDecodeDiag& ScanDecodeDiag::instance()
{
    // Created on first use and never deleted, so it stays usable while other objects are torn down
    // at exit.
    static ScanDecodeDiag* diag = new ScanDecodeDiag();
    return *diag;
}

int ScanDecodeDiag::version()
{
    return instance()._version;
}

QString ScanDecodeDiag::decoder()
{
    return instance()._decoder;
}

int ScanDecodeDiag::frames()
{
    return instance()._frames;
}

bool ScanDecodeDiag::decoded()
{
    return instance()._decoded;
}

void ScanDecodeDiag::reset()
{
    ScanDecodeDiag& diag = instance();
    diag._decoder = QStringLiteral("-");
    diag._frames = 0;
    diag._decoded = false;
    raiseVersion();
}

void ScanDecodeDiag::noteFrame()
{
    ScanDecodeDiag& diag = instance();
    ++diag._frames;
    // Frames 1, 15, 30 and 45 notify, sparing listeners a signal per frame.
    if (diag._frames == 1 || diag._frames % kFrameNoticeEvery == 0) {
        raiseVersion();
    }
}

void ScanDecodeDiag::setDecoder(const QString& decoder)
{
    instance()._decoder = decoder;
}

void ScanDecodeDiag::setDecoded(bool decoded)
{
    instance()._decoded = decoded;
}

void ScanDecodeDiag::raiseVersion()
{
    ScanDecodeDiag& diag = instance();
    ++diag._version;
    emit diag.versionChanged(diag._version);
}
