#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <variant>
#include <vector>

// A recognised process step as the photo screen sends it.
struct NewJobProcess {
    QString processName;
    QString processCode;
    QString defaultVendor;
};

// A new work order; the material step is the server's and is never sent.
struct NewJobOrder {
    QString controlNo;
    QString drawingNo;
    long long quantity = 0;
    // Plain names from the form, or steps with code and vendor from the photo screen.
    std::variant<QStringList, std::vector<NewJobProcess>> processes;
};

// The body in the server's key order: control_no, drawing_no, quantity, processes. No action
// and no lang.
Json createJobBody(const NewJobOrder& order);

// What the server said to a creation: whether the order exists now, and the text to show.
struct CreateJobReply {
    bool created = false;
    QString message;
};

// The text of any creation reply: the translated `message_key` when not empty, else `message`
// as it is (even empty), else the text of "job_create_failed".
QString createJobReplyText(const Json& body);

// POST /api/create_job_api.php with Content-Type and Cookie, 8 s for the whole exchange.
// Created means 200 and `success` true. Throws HttpException on a transport failure or a
// reply that is no JSON object.
QCoro::Task<CreateJobReply> createJob(NewJobOrder order, QString cookie);
