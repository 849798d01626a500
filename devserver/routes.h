#pragma once

#include "dev_server.h"

#include <initializer_list>
#include <optional>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

// Each module of the stand-in registers its endpoints through one of these.
void registerHealthRoutes(httplib::Server& server, DevState& state);
void registerLanguageRoutes(httplib::Server& server, DevState& state);
void registerAuthRoutes(httplib::Server& server, DevState& state);
void registerJobRoutes(httplib::Server& server, DevState& state);
void registerJobListRoutes(httplib::Server& server, DevState& state);
void registerJobActionRoutes(httplib::Server& server, DevState& state);
void registerJobCreationRoutes(httplib::Server& server, DevState& state);
void registerExceptionRoutes(httplib::Server& server, DevState& state);
void registerMachineFaultRoutes(httplib::Server& server, DevState& state);
void registerSetupRoutes(httplib::Server& server, DevState& state);
void registerPackagingRoutes(httplib::Server& server, DevState& state);
void registerWarRoomRoutes(httplib::Server& server, DevState& state);
void registerEmployeeRoutes(httplib::Server& server, DevState& state);
void registerProductionRoutes(httplib::Server& server, DevState& state);
void registerOutsourceRoutes(httplib::Server& server, DevState& state);
void registerStatsRoutes(httplib::Server& server, DevState& state);
void registerAdminRoutes(httplib::Server& server, DevState& state);
void registerOccupancyRoutes(httplib::Server& server, DevState& state);
void registerFieldWorkRoutes(httplib::Server& server, DevState& state);

// The employee whose session cookie the request carries; nullptr when none. Lock the state first.
const DevEmployee* sessionEmployee(DevState& state, const httplib::Request& request);
// The rights test of the stand-in: admin holds every key, anybody else the keys it was given.
bool employeeHolds(const DevEmployee& employee, const char* key);
// Whether the employee holds one of the keys.
bool holdsAny(const DevEmployee& employee, std::initializer_list<const char*> keys);
// A random text of A-Z, a-z, 0-9, "_" and "-".
std::string randomToken(std::size_t length);

// The local time now as "YYYY-MM-DD HH:MM:SS".
std::string localNowText();

// Answers a photo read (GET `action` "photo" and `id`) from the state's stored photos: the bytes
// under their type, else `ok` false with the key and 404; "login_required" and 401 without a
// session. Locks the state itself.
void replyStoredPhoto(DevState& state, std::map<long long, DevFaultPhoto> DevState::*photos, const char* notFoundKey,
                      const httplib::Request& request, httplib::Response& response);

// A JSON reply.
void replyJson(httplib::Response& response, const Json& body, int status = 200);
// The refusal of the modules that answer `success`: false with the message key.
Json refusal(const char* key);
// Replies the refusal of the modules that answer `success`.
void refuse(httplib::Response& response, const char* key, int status = 200);
// Replies the refusal of the modules that answer `ok` (packaging, machine faults, field work).
void refuseNotOk(httplib::Response& response, const char* key, int status = 200);
// The JSON body of a POST, or an empty object when it is none.
Json requestJson(const httplib::Request& request);
// An integer of a body, given as a number or as its text; none when absent or unreadable.
std::optional<long long> bodyInteger(const Json& body, const char* key);
// A text of a body; empty when absent or not a text.
std::string textOf(const Json& body, const char* key);
// The text without the spaces, tabs and line breaks around it.
std::string trimmed(const std::string& text);

} // namespace devserver
