#include "cli/mqtt_connection.h"

#include <mosquitto.h>

#include <QEventLoop>

#include <algorithm>
#include <utility>

namespace tx::cli {

namespace {

// Messages handed to the library and not yet acknowledged: enough to keep a slow link busy, few enough
// that the backlog holds the rest in order.
constexpr std::size_t kWindow = 20;
constexpr int kKeepAliveSeconds = 30;
constexpr int kMiscIntervalMs = 1000;
constexpr char kOnline[] = "online";
constexpr char kOffline[] = "offline";

struct LibraryInit {
    LibraryInit() { mosquitto_lib_init(); }
    ~LibraryInit() { mosquitto_lib_cleanup(); }
};

void InitLibrary() { static LibraryInit init; }

}  // namespace

MqttConnection::MqttConnection(Settings settings, MessageHandler onMessage, Logger log)
    : settings_(std::move(settings)), onMessage_(std::move(onMessage)), log_(std::move(log)), backlog_(settings_.Backlog) {
    InitLibrary();
    misc_.setInterval(kMiscIntervalMs);
    QObject::connect(&misc_, &QTimer::timeout, [this] {
        if (client_ != nullptr) AfterIo(mosquitto_loop_misc(client_));
    });
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { Attempt(); });
}

MqttConnection::~MqttConnection() { TearDown(); }

void MqttConnection::Start() { Attempt(); }

void MqttConnection::Send(publish::OutgoingMessage message) {
    if (backlog_.Push(std::move(message)) && backlog_.Dropped() == droppedSaid_ + 1) {
        log_("backlog full (" + std::to_string(backlog_.Capacity()) + " messages): the oldest are dropped");
    }
    Pump();
}

void MqttConnection::Attempt() {
    TearDown();
    client_ = mosquitto_new(settings_.ClientId.c_str(), true, this);
    if (client_ == nullptr) {
        Lost("the MQTT client cannot be made");
        return;
    }
    mosquitto_connect_callback_set(client_, &MqttConnection::OnConnect);
    mosquitto_publish_callback_set(client_, &MqttConnection::OnPublish);
    mosquitto_message_callback_set(client_, &MqttConnection::OnMessage);
    mosquitto_will_set(client_, settings_.OnlineTopic.c_str(), static_cast<int>(sizeof kOffline - 1), kOffline, 1, true);
    const publish::BrokerCredentials& c = settings_.Credentials;
    int rc = MOSQ_ERR_SUCCESS;
    if (!c.User.empty()) {
        rc = mosquitto_username_pw_set(client_, c.User.c_str(), c.Password.empty() ? nullptr : c.Password.c_str());
    }
    if (rc == MOSQ_ERR_SUCCESS && c.Tls()) {
        rc = mosquitto_tls_set(client_, c.CaFile.empty() ? nullptr : c.CaFile.c_str(),
                               c.CaPath.empty() ? nullptr : c.CaPath.c_str(),
                               c.CertFile.empty() ? nullptr : c.CertFile.c_str(),
                               c.KeyFile.empty() ? nullptr : c.KeyFile.c_str(), nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect(client_, settings_.Host.c_str(), settings_.Port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        Lost(rc == MOSQ_ERR_ERRNO ? "cannot reach the broker" : mosquitto_strerror(rc));
        return;
    }
    const int fd = mosquitto_socket(client_);
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] {
        if (client_ != nullptr) AfterIo(mosquitto_loop_read(client_, 1));
    });
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] {
        if (client_ != nullptr) AfterIo(mosquitto_loop_write(client_, 1));
    });
    misc_.start();
    WatchWrite();
}

void MqttConnection::OnConnect(struct mosquitto* /*client*/, void* self, int rc) {
    auto* me = static_cast<MqttConnection*>(self);
    if (rc != 0) {
        me->refusal_ = std::string("the broker refused the connection: ") + mosquitto_connack_string(rc);
        return;
    }
    me->connected_ = true;
    me->backoff_.Connected();
    me->log_("connected to the broker at " + me->settings_.Host + ":" + std::to_string(me->settings_.Port) + "; " +
             std::to_string(me->Waiting()) + " messages waiting, " + std::to_string(me->Dropped()) + " dropped so far");
    me->droppedSaid_ = me->Dropped();
    me->lastFailure_.clear();
    const char* flag = me->closing_ ? kOffline : kOnline;
    mosquitto_publish(me->client_, &me->onlineMid_, me->settings_.OnlineTopic.c_str(),
                      static_cast<int>(std::char_traits<char>::length(flag)), flag, 1, true);
    me->onlineAcked_ = false;
    for (const std::string& topic : me->settings_.Subscriptions) mosquitto_subscribe(me->client_, nullptr, topic.c_str(), 1);
    me->Pump();
}

void MqttConnection::OnPublish(struct mosquitto* /*client*/, void* self, int mid) {
    auto* me = static_cast<MqttConnection*>(self);
    if (mid == me->onlineMid_) {
        me->onlineAcked_ = true;
        return;
    }
    const auto done = std::find_if(me->inflight_.begin(), me->inflight_.end(), [&](const Inflight& f) { return f.Mid == mid; });
    if (done != me->inflight_.end()) me->inflight_.erase(done);
    me->Pump();
}

void MqttConnection::OnMessage(struct mosquitto* /*client*/, void* self, const struct mosquitto_message* message) {
    auto* me = static_cast<MqttConnection*>(self);
    if (message == nullptr || message->topic == nullptr || !me->onMessage_) return;
    const std::string payload(static_cast<const char*>(message->payload),
                              message->payload != nullptr && message->payloadlen > 0 ? static_cast<std::size_t>(message->payloadlen) : 0);
    me->onMessage_(message->topic, payload);
}

void MqttConnection::AfterIo(int rc) {
    if (!refusal_.empty()) {
        const std::string why = std::move(refusal_);
        refusal_.clear();
        Lost(why);
        return;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        Lost(rc == MOSQ_ERR_ERRNO ? "the connection failed" : mosquitto_strerror(rc));
        return;
    }
    WatchWrite();
}

void MqttConnection::WatchWrite() {
    if (writeNotifier_ && client_ != nullptr) writeNotifier_->setEnabled(mosquitto_want_write(client_));
}

void MqttConnection::Pump() {
    if (!connected_ || client_ == nullptr) return;
    while (inflight_.size() < kWindow && !backlog_.Empty()) {
        const publish::OutgoingMessage& m = backlog_.Front();
        int mid = 0;
        const int rc = mosquitto_publish(client_, &mid, m.Topic.c_str(), static_cast<int>(m.Payload.size()),
                                         m.Payload.data(), 1, m.Retain);
        if (rc != MOSQ_ERR_SUCCESS) break;  // the connection is going: the read or the timer notices
        inflight_.push_back(Inflight{mid, m});
        backlog_.PopFront();
    }
    WatchWrite();
}

void MqttConnection::Lost(const std::string& why) {
    const bool wasConnected = connected_;
    TearDown();
    // What the broker has not acknowledged goes out again, first and in its order.
    while (!inflight_.empty()) {
        backlog_.PushFront(std::move(inflight_.back().Message));
        inflight_.pop_back();
    }
    const std::int64_t wait = backoff_.Next();
    if (wasConnected || why != lastFailure_) {
        log_((wasConnected ? "lost the broker: " : "no broker: ") + why + "; trying again in " +
             std::to_string(wait / 1000) + " s, " + std::to_string(Waiting()) + " messages waiting");
    }
    lastFailure_ = why;
    if (!closing_) retry_.start(static_cast<int>(wait));
}

void MqttConnection::TearDown() {
    misc_.stop();
    readNotifier_.reset();
    writeNotifier_.reset();
    if (client_ != nullptr) {
        mosquitto_destroy(client_);
        client_ = nullptr;
    }
    connected_ = false;
    onlineMid_ = -1;
    refusal_.clear();
}

void MqttConnection::Close(int waitMs) {
    closing_ = true;
    retry_.stop();
    if (!connected_ || client_ == nullptr) {
        TearDown();
        return;
    }
    mosquitto_publish(client_, &onlineMid_, settings_.OnlineTopic.c_str(), static_cast<int>(sizeof kOffline - 1),
                      kOffline, 1, true);
    onlineAcked_ = false;
    WatchWrite();
    QEventLoop loop;
    QTimer check;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!connected_ || (onlineAcked_ && backlog_.Empty() && inflight_.empty())) loop.quit();
    });
    check.start(20);
    limit.start(waitMs);
    loop.exec();
    if (client_ != nullptr && connected_) {
        mosquitto_disconnect(client_);
        mosquitto_loop_write(client_, 1);
    }
    if (Waiting() > 0) log_(std::to_string(Waiting()) + " messages were not delivered");
    TearDown();
}

}  // namespace tx::cli
