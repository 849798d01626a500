#pragma once

#include "core/outsource/outsource_order_records.h"
#include "core/platform/pdf_font.h"
#include "core/platform/pdf_page_format.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <vector>

// The texts of a voucher besides its items, printed as they are given (the vendor trimmed).
struct OutsourceVoucherTexts {
    QString vendorName;
    QString processDate; // year/month/day
    QString orderNo;
    QString dueDate; // year/month/day
    QString handlerName;
    QString remarks;
};

// A5 landscape, 210 × 148 mm, margins top and bottom 5.5 mm, left 3 mm, right 4 mm.
PdfPageFormat outsourceVoucherPageFormat();

// The outsourcing voucher: five items a page, each page a form with header, three field lines,
// the item table and the vendor's signature line, in the one font given for every weight.
// Throws OutsourceDocumentArgumentError for 0 or more than 500 items, PdfBuildError.
QByteArray writeOutsourceVoucherPdf(const std::vector<OutsourceOrderItem>& items, const OutsourceVoucherTexts& texts,
                                    const PdfFont& font);

// Checks the count, fetches Noto Sans TC Regular from the font source (offline the system's CJK
// face) and writes the voucher on a worker. Throws OutsourceDocumentArgumentError before the
// font is asked for, the web font's error when neither font is there, PdfBuildError.
QCoro::Task<QByteArray> buildOutsourceOrderPdf(std::vector<OutsourceOrderItem> items, OutsourceVoucherTexts texts);
