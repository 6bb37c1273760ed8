#pragma once
// txcli publish: the connection to the MQTT broker. The client library runs its network loop on a thread
// of its own (connect, TLS handshake, keep-alive, reading and writing), so a broker's host that does not
// answer never holds the event loop, the polling or the backlog; what the library tells (connected, a
// message acknowledged or received, the connection gone) is handed to the event loop and handled there.
// An attempt that is not accepted within the connect time is given up and tried again later.
//
// Every message goes through the bounded backlog and leaves it in order, at QoS 1, a few at a time; one
// that the broker has not acknowledged when the connection goes is sent again after the reconnection, so
// nothing within the bound is lost (a subscriber may see such a message twice). The retained flags (latest
// per topic) are kept apart from the backlog and go first. Each connection attempt gets a fresh client, so
// the library keeps nothing of a lost connection that could go out twice more. The bus's online topic is
// the last will ("offline", retained), and "online" is published on every connection before the rest.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publish/backlog.h"
#include "publish/publish_config.h"
#include "publish/retained_flags.h"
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
    // A message that arrived; `retained`: the broker kept it from before (not sent now).
    using MessageHandler = std::function<void(const std::string& topic, const std::string& payload, bool retained)>;
    using Logger = std::function<void(const std::string& line)>;

    // An attempt not accepted within this time is given up; it is also the keep-alive, so a broker that
    // stops answering is noticed within twice this time.
    static constexpr int kConnectSeconds = 10;

    MqttConnection(Settings settings, MessageHandler onMessage, Logger log);
    ~MqttConnection();
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // Starts the first connection attempt; returns at once.
    void Start();
    // Queues a message; it goes out in order once the broker is there.
    void Send(publish::OutgoingMessage message);
    // A retained flag: only the latest of its topic is kept, never dropped, and sent before the backlog.
    void SetFlag(publish::OutgoingMessage message);
    // Publishes "offline" on the online topic, waits up to `waitMs` for the flags, the backlog and that
    // message to be acknowledged, and disconnects cleanly (the will is then not sent). Runs the event loop
    // meanwhile. Says what was not delivered.
    void Close(int waitMs);

    bool Connected() const { return connected_; }
    std::size_t Waiting() const { return backlog_.Size() + inflight_.size(); }
    std::uint64_t Dropped() const { return backlog_.Dropped(); }

private:
    // The library's user data of one client: its callbacks (on the library's thread) carry what they are
    // told to the event loop.
    struct Tag;
    void Post(std::uint64_t generation, std::function<void()> work);

    void Attempt();
    void Connected(int rc);
    void Acknowledged(int mid);
    void Lost(const std::string& why);
    void TearDown();
    void Pump();
    std::string DisconnectText(int rc) const;

    Settings settings_;
    MessageHandler onMessage_;
    Logger log_;
    publish::Backlog backlog_;
    publish::RetainedFlags flags_;
    publish::ReconnectBackoff backoff_;
    struct Inflight {
        int Mid = 0;
        publish::OutgoingMessage Message;
    };
    std::deque<Inflight> inflight_;
    int onlineMid_ = -1;    // the "online"/"offline" flag of this connection
    bool onlineAcked_ = false;
    struct mosquitto* client_ = nullptr;
    std::unique_ptr<Tag> tag_;     // the library's user data for client_
    std::uint64_t generation_ = 0;  // of client_: what an earlier client tells is no longer heard
    bool connected_ = false;
    bool closing_ = false;
    QObject context_;  // runs the library's news on the event loop
    QTimer connectLimit_;
    QTimer retry_;
    std::uint64_t droppedSaid_ = 0;
    std::string lastFailure_;  // said once until something else happens
};

}  // namespace tx::cli
