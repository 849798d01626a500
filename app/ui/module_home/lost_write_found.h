#pragma once

#include <QString>

#include <optional>

class QWidget;

// What a read sent after a write whose answer was lost shows of that write.
enum class LostWriteFound {
    applied,    // the read shows the write's change
    notApplied, // the read shows the change missing: the user may send it again
    untold,     // the read failed, or what it shows cannot tell
};

// What the user reads last of a write whose answer was lost, once a read sent after it has been
// judged, so that it matches what the server holds: the write's own success text when applied
// (`successText`, as after an answered success), "change_not_received" when not (the screen has
// loaded it), and nothing new when untold: the connection failure shown stays, which never asks
// to send again.
std::optional<QString> lostWriteFoundText(LostWriteFound found, const QString& successText);

// Shows lostWriteFoundText in the snack bar over `anchor`, in place of the connection failure.
void tellLostWriteFound(QWidget* anchor, LostWriteFound found, const QString& successText);
