#pragma once

#include <QString>

// The client's side of the benchmark, one mode per child process (see client_main.cpp).
int benchClientLabels(int argc, char** argv, int count);
int benchClientDetail(int argc, char** argv);
int benchClientStats(int argc, char** argv);
int benchClientWarRoom(int argc, char** argv);
int benchClientCameraDecode(int argc, char** argv);
