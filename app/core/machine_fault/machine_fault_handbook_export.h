#pragma once

#include "core/machine_fault/handbook_workbook.h"
#include "core/machine_fault/machine_fault_record.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The detail screen's side of the handbook: what it hands the workbook writer, as pure
// functions of the record and the texts on screen.

// The three maintenance texts as the fields hold them.
struct MachineFaultTexts {
    QString faultReason;
    QString replacedParts;
    QString repairMethod;
};

// Machine and state; start and clearing; who reported and cleared; work type and "MF-000042".
std::vector<HandbookMetaRow> machineFaultHandbookMetaRows(const MachineFaultRecord& record);
// The fifteen inputs of the writer.
MachineFaultHandbookInput machineFaultHandbookInput(const MachineFaultRecord& record, const MachineFaultTexts& texts,
                                                    std::vector<HandbookImage> faultImages,
                                                    std::vector<HandbookImage> repairImages);
// "故障維修紀錄_<code>_<id>_<yyyyMMdd>.xlsx", the code made safe for a file name.
QString machineFaultHandbookFileName(const MachineFaultRecord& record, const QDate& day);
// The photos of a type that go into the handbook: by upload time (none as ""), then id; three.
std::vector<MachineFaultPhoto> machineFaultHandbookPhotos(const MachineFaultRecord& record, const QString& photoType);
// The photo's name as the user knows it: its original name, else "#" and its id.
QString machineFaultPhotoName(const MachineFaultPhoto& photo);
// "匯出成功", and the photos that could not be placed on the next line.
QString machineFaultExportSuccessMessage(const QStringList& failedNames);
