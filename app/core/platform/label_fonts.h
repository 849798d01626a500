#pragma once

#include "core/platform/pdf_font.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QCoroTask>

// The regular and bold font of a label. A loader that falls back to one font puts it in both.
struct JobLabelFontPair {
    PdfFont regular;
    PdfFont bold;
};

// A font file of the system; `family` picks the face of a collection (empty: the first).
struct LabelFontFile {
    QString path;
    QString family;
};

// The system fonts the labels fall back to, per platform, in the order they are tried.
struct LabelSystemFonts {
    QList<QPair<LabelFontFile, LabelFontFile>> pairs; // regular, bold
    QList<LabelFontFile> singles;
};
const LabelSystemFonts& labelSystemFonts();

// The work-order label: Noto Sans TC Regular with ExtraBold, else with Bold, else a system
// pair, else loadJobLabelFont() twice. Each fallback is announced on the standard output.
QCoro::Task<JobLabelFontPair> loadJobOrderLabelFontPair();
// The employee and machine QR labels: Noto Sans TC Regular with Black, else with ExtraBold,
// else a system pair, else loadJobLabelFont() twice.
QCoro::Task<JobLabelFontPair> loadJobLabelFontPair();
// One font for all three labels: the first usable single system font, else Noto Sans TC
// Regular from the web, whose failure reaches the caller.
QCoro::Task<PdfFont> loadJobLabelFont();
