#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// 08:30 of the seed's day `days` days back, so that the lists show every tint.
std::string createdDaysAgo(int days);
// The time of day `hour`:`minute` of the seed's day `days` days back. The seed's day ends at 23:30
// when the stand-in starts: 08:30 of day 0 is 15 hours before the start, at any hour it starts.
std::string localDaysAgoAt(int days, int hour, int minute);

// Demo data: what a new user sees when the client runs against the stand-in.
void seedState(DevState& state);
// The demo work orders and the texts of the work-order screens.
void seedJobs(DevState& state);
// The texts of the creation screens, by form and from a photo.
void seedJobCreationTexts(Json& texts);
// Lathe and mill orders with their setup and production state, and the texts of the gate display.
void seedMachineWork(DevState& state);
// A setup stage completed on the machine the day before, in the hour the setups of that day give
// its run id, so that no setter does two at once.
Json completedSetupStage(int stageNo, int runId, const char* machine);
// What the production screens need of the lathe and mill orders (set-up stages, piece times, a
// stage without piece time) and the zh-TW texts of those screens.
void seedProduction(DevState& state);
// Abnormal pauses on the production runs over the last days, two machines stopped now, and the
// zh-TW texts of the abnormal history.
void seedProductionAbnormal(DevState& state);
// The zh-TW texts of the setup screens that the client has no built-in text for.
void seedSetupTexts(Json& texts);
// Machines held by every kind of run that field work shows: an abnormal pause, a production run
// awaiting its resume after a fault, a sample being made, and run records the server flags.
// Needs the lathe and mill orders.
void seedFieldWork(DevState& state);
// Orders with off-line steps for both scopes of the off-line work screen.
void seedOfflineWork(DevState& state);
// Ids, badge states and label texts of the employees, the accounts that show the
// administration's other states, and the texts of the employee screens.
void seedEmployeeDirectory(DevState& state);
// Today's NG records on the running setups and productions, and the NG reasons.
void seedExceptions(DevState& state);
// The Indonesian and Vietnamese texts of every key a screen loads, and the Chinese ones no module
// seeds: after the modules' seeds, so that no user reads a Chinese text for want of their own.
void seedScreenTexts(Json& texts);
// Voids an NG record: its quantity leaves the totals and is kept as the quantity to show.
void markNgVoided(Json& record, const std::string& by, const std::string& at, const std::string& reason);

} // namespace devserver
