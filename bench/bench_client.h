#pragma once

#include "ui/toolkit/navigator.h"

#include <QByteArray>
#include <QString>

#include <set>

// The client's side of the benchmark, one mode per child process (see client_main.cpp).
int benchClientLabels(int argc, char** argv, int count);
int benchClientDetail(int argc, char** argv);
int benchClientStats(int argc, char** argv);
int benchClientWarRoom(int argc, char** argv);
int benchClientCameraDecode(int argc, char** argv);
int benchClientCameraStart(int argc, char** argv);
int benchClientPrinting(int argc, char** argv);
int benchClientHugeText(int argc, char** argv);
int benchClientShift(int argc, char** argv, int rounds);
int benchClientLargeOpens(int argc, char** argv);
int benchClientLargeLists(int argc, char** argv);

// Large replies the children share: 20,000 statistics machine records and NG items, and a
// war-room board of 300 machines of which those in `paused` are in an abnormal pause.
QByteArray statsBenchMachineReply();
QByteArray statsBenchNgReply();
QByteArray warRoomBenchReply(const std::set<int>& paused);

// The window the screens open in, at the client's size.
inline void showBenchNavigator(Navigator& navigator)
{
    navigator.setRoot(new QWidget);
    navigator.resize(1280, 720);
    navigator.show();
}
