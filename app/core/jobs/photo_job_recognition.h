#pragma once

#include "core/net/json_read.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <vector>

// A server-side service that reads a picture of a work order.
struct PhotoJobService {
    QString label; // shown before its messages
    QString path;
};
const PhotoJobService& geminiPhotoJobService();
const PhotoJobService& mistralPhotoJobService();

// The two numbers of a recognised order, each the empty text when absent or null.
struct PhotoJobRecognitionFields {
    QString jobNo;
    QString controlNo;
};
PhotoJobRecognitionFields photoJobFieldsFromApiData(const Json& data);

// One recognised process step; absent values are empty.
struct PhotoJobRecognisedProcess {
    QString processName;
    QString code;
    QString shownName; // display_name when not empty, else process_name
    QString defaultVendor;
};

// What a service read from the picture.
struct PhotoJobRecognition {
    PhotoJobRecognitionFields fields;
    QString drawingNo;
    QString quantity; // in decimal when the reply's quantity is a whole number of 1 or more, else empty
    std::vector<PhotoJobRecognisedProcess> processes;
};

// A service's answer: the recognition, or the text of its refusal.
struct PhotoJobRecognitionReply {
    bool success = false;
    QString refusal; // `message` when not empty, else the translated `message_key`, else "recognition_failed"
    PhotoJobRecognition recognition;
};

// Reads a successful reply. Throws std::invalid_argument when `processes` is present and no
// list or one of its entries is no object.
PhotoJobRecognition photoJobRecognitionFromJson(const Json& data);

// POST of the picture as multipart form data with exactly one part, "image" (the file name,
// application/octet-stream), no other field and only the Cookie header; 100 s for the whole
// exchange, the reply's body included. Success is a JSON object, status 200 and
// `success` true. Throws HttpException on a transport failure and what
// photoJobRecognitionFromJson throws.
QCoro::Task<PhotoJobRecognitionReply> recognisePhotoJob(PhotoJobService service, QByteArray image, QString fileName,
                                                        QString cookie);
