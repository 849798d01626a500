#pragma once

#include "core/l10n/app_text_snapshot.h"
#include "core/platform/label_fonts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What an employee's login badge carries; the caller has trimmed the texts.
struct EmployeeQrLabel {
    QString account;
    QString name;
    QString jobTitle;
    QString organization;
    QString payload; // never stored nor logged
};

// The translations the badge prints.
const QStringList& employeeQrLabelTextKeys();

// The login badge: organisation, job title, name and account on the left, the QR of the
// payload (28 mm, level L) under its caption on the right, on the label page of the work-order
// label. Throws BarcodeError for a payload QR cannot carry, PdfBuildError when writing fails.
QByteArray buildEmployeeQrLabelPdf(const QString& account, const QString& name, const JobLabelFontPair& fonts,
                                   const QString& jobTitle, const QString& organization, const QString& payload);
// The same with the texts and language of a snapshot; safe on a worker.
QByteArray buildEmployeeQrLabelPdf(JobLabelFontPair fonts, EmployeeQrLabel label, AppTextSnapshot texts);

// "帳號：" (Akun, Tài khoản in Indonesian and Vietnamese) and the account, in the language
// of the latest text load.
QString employeeQrLabelAccountLine(const QString& account);
// 14 pt while the line fits 42 mm, else smaller down to 9 pt.
double employeeQrLabelAccountFontSize(const QString& accountLine);
// The organisation and job title rows: 14, 12, 10 or 9 pt by their number of code points.
double employeeQrLabelRowFontSize(const QString& text);
