#pragma once
// txcli publish: the connection to the MQTT broker, driven from the Qt event loop through the client
// library's socket (read and write notifiers, a timer for its keep-alive), with no thread of its own.
//
// Every message goes through the bounded backlog and leaves it in order, at QoS 1, a few at a time; one
// that the broker has not acknowledged when the connection goes is sent again after the reconnection, so
// nothing within the bound is lost (a subscriber may see such a message twice). Each connection attempt
// gets a fresh client, so the library keeps nothing of a lost connection that could go out twice more.
// The bus's online topic is the last will ("offline", retained), and "online" is published on every
// connection before the backlog.
//
// The attempt itself is the library's blocking connect: the library's non-blocking one completes only
// inside its own loop or thread. It returns at once when the broker's host refuses, and after the system's
// TCP time-out when the host does not answer at all.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publish/backlog.h"
#include "publish/publish_config.h"
#include "publish/state_schedule.h"

struct mosquitto;
struct mosquitto_message;

namespace tx::cli {

class MqttConnection {
public:
    struct Settings {
        std::string Host = "localhost";
        int Port = 1883;
        std::string ClientId;
        publish::BrokerCredentials Credentials;
        std::string OnlineTopic;                // retained "online"; the last will retains "offline"
        std::vector<std::string> Subscriptions;  // subscribed on every connection
        std::size_t Backlog = 1;
    };
    using MessageHandler = std::function<void(const std::string& topic, const std::string& payload)>;
    using Logger = std::function<void(const std::string& line)>;

    MqttConnection(Settings settings, MessageHandler onMessage, Logger log);
    ~MqttConnection();
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // Starts the first connection attempt.
    void Start();
    // Queues a message; it goes out in order once the broker is there.
    void Send(publish::OutgoingMessage message);
    // Publishes "offline" on the online topic, waits up to `waitMs` for the backlog and that message to be
    // acknowledged, and disconnects cleanly (the will is then not sent). Runs the event loop meanwhile.
    void Close(int waitMs);

    bool Connected() const { return connected_; }
    std::size_t Waiting() const { return backlog_.Size() + inflight_.size(); }
    std::uint64_t Dropped() const { return backlog_.Dropped(); }

private:
    static void OnConnect(struct mosquitto*, void* self, int rc);
    static void OnPublish(struct mosquitto*, void* self, int mid);
    static void OnMessage(struct mosquitto*, void* self, const struct mosquitto_message* message);

    void Attempt();
    void Lost(const std::string& why);
    void TearDown();
    void Pump();
    void AfterIo(int rc);
    void WatchWrite();

    Settings settings_;
    MessageHandler onMessage_;
    Logger log_;
    publish::Backlog backlog_;
    publish::ReconnectBackoff backoff_;
    struct Inflight {
        int Mid = 0;
        publish::OutgoingMessage Message;
    };
    std::deque<Inflight> inflight_;
    int onlineMid_ = -1;    // the "online"/"offline" flag of this connection, outside the backlog
    bool onlineAcked_ = false;
    struct mosquitto* client_ = nullptr;
    bool connected_ = false;
    bool closing_ = false;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QTimer misc_;
    QTimer retry_;
    std::uint64_t droppedSaid_ = 0;
    std::string refusal_;      // the broker's answer to the connection attempt, when it refused it
    std::string lastFailure_;  // said once until something else happens
};

}  // namespace tx::cli
