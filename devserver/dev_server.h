#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

using Json = nlohmann::ordered_json;

// An employee of the demo company.
struct DevEmployee {
    std::string code;
    std::string name;
    std::string role; // "admin", "office", "technician" or "worker"
    std::vector<std::string> permissions;
    std::string language;
    std::string password; // demo credentials only
    std::string qrToken;  // the login badge: "TOVRAQR1:" and 43 characters; empty when none
    bool active = true;
    // The administration's view of the account.
    long long id = 0;
    std::string organization;
    std::string jobTitle;
    bool deleted = false;   // archived; only an inactive account can be
    bool qrRevoked = false; // a badge was issued and revoked (qrToken is then empty)
};

// The stored file of an uploaded photo: of a fault record, or of a packaging guide.
// A request the stand-in answered, as its tests look at it.
struct DevRequest {
    std::string method;
    std::string path;
    std::string query; // name=value pairs joined by '&', decoded
    std::string body;
};

struct DevFaultPhoto {
    std::string contentType;
    std::string bytes;
};

// What a close by force changed on a work order, which its undo puts back.
struct DevForceClosure {
    Json jobBefore;            // the job's current_process, current_process_code and status
    std::set<long long> ended; // the batches and steps it ended
    // What it ended in each store of work under way (`endOrderWork`), by store, each with what
    // its undo puts back.
    Json work = Json::object();
};

// The in-memory state of the stand-in; routes lock `mutex` while they touch it.
struct DevState {
    std::mutex mutex;
    Json texts; // language → key → text
    // The language endpoint answers 500 while set: the client shows its built-in texts.
    bool textsFail = false;
    std::vector<DevEmployee> employees;
    std::map<std::string, std::string> sessions;      // session id → employee code
    std::map<std::string, std::string> persistTokens; // remembered-login token → employee code
    // The administration's machine catalogue in the list's shape, with `has_history` kept back.
    Json adminMachines = Json::array();
    Json jobs = Json::object(); // control number → work order: job, processes (with batches), setup, production
    std::map<std::string, DevForceClosure> forceClosures; // control number of an order closed by force → its close
    // control number → the setup and production state of its lathe or mill process:
    // `process_code`, `setup` (in the setup endpoint's reply shape) and `production`; each side
    // keeps the NG records registered on it (`ng_records`), which the NG module and the
    // statistics read as well
    Json machineWork = Json::object();
    // Run records the server holds outside the lathe and mill models and flags as not to be
    // trusted (`anomaly_flags`), in the occupancy list's item shape: each holds its machine until
    // it is cleared, or its order is closed by force (its undo lists the closed time on it, in
    // `closed_pauses`).
    Json flaggedRuns = Json::array();
    Json ngOptions = Json::array();                 // NG reasons: id, type, name_zh, name_id, name_vi, is_active
    Json machineFaults = Json::array();             // fault records with their photos' data, by id ascending
    std::map<long long, DevFaultPhoto> faultPhotos; // photo id → its bytes
    long long nextFaultId = 1;
    long long nextFaultPhotoId = 1;
    long long nextAbnormalId = 1; // the `abnormal_id` of the next abnormal pause of a production run

    // drawing number → packaging guide: vendor, who and when, and `slots` (id, slot_no, note,
    // has_photo, original_name)
    Json packagingGuides = Json::object();
    std::map<long long, DevFaultPhoto> packagingPhotos; // photo id → its bytes
    long long nextPackagingPhotoId = 1;

    // Pending outsourced items and opened outsourcing orders, in the shapes the endpoint sends.
    Json outsourcePending = Json::array();
    Json outsourceOrders = Json::array();
};

// An in-memory, stateful stand-in for the company server, on loopback only.
class DevServer {
public:
    DevServer();
    // A stand-in whose clock reads `startsAt` (seconds since the epoch) as it is built and runs
    // on from there, its seed placed from that instant: the factory at any hour of its day.
    explicit DevServer(long long startsAt);
    ~DevServer();

    // Binds 127.0.0.1 on the port (0: any free one) and serves on a thread of its own.
    // Returns the bound port, or 0 when binding failed.
    int start(int port);
    void stop();
    // Serves on the calling thread until stopped.
    int runBlocking(int port);

    DevState& state() { return _state; }
    // What the stand-in's clock reads now.
    long long now() const;
    // Holds the stand-in's clock at `at` (seconds since the epoch) until held elsewhere, for a
    // test that reads a figure twice with time passing in between; before `start` or while it
    // serves.
    void holdClock(long long at);

    // Keeps every request answered from now on, for a test that checks what a screen sent; off
    // by default, as the demo server runs all day. Call before `start`.
    void recordRequests();
    std::vector<DevRequest> recordedRequests();

private:
    void _registerRoutes();

    long long _clockShift;              // what the stand-in's clock reads ahead of the wall clock
    std::atomic<long long> _heldAt{-1}; // where a test holds the clock; -1 while it runs
    std::unique_ptr<httplib::Server> _server;
    DevState _state;
    std::thread _thread;
    std::mutex _recordedMutex; // the server's threads add, the test reads
    std::vector<DevRequest> _recorded;
};

} // namespace devserver
