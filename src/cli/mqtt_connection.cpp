/*
 * Keeps one MQTT client at a time. Attempt makes a fresh library client whose callbacks, on the
 * library's thread, send their news through Tag and Post to the event loop, where Connected,
 * Acknowledged and Lost act on it. TearDown bumps generation_ so news from an earlier client is
 * dropped. Connected publishes the online flag, subscribes and calls Pump, which sends pending
 * retained flags, then fills a window of unacknowledged backlog messages. Lost requeues the
 * unacknowledged messages at the backlog's head and arms the retry timer.
 */
#include "cli/mqtt_connection.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QEventLoop>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

namespace tx::cli {

namespace {

// Messages handed to the library and not yet acknowledged: enough to keep a slow link busy, few enough
// that the backlog holds the rest in order.
constexpr std::size_t kWindow = 20;
// The library reconnects on its own only after this long: the event loop tears the client down first.
constexpr unsigned kLibraryReconnectSeconds = 3600;
// Payloads of the online flag and of the last will; lengths are taken without the terminating
// null.
constexpr char kOnline[] = "online";
constexpr char kOffline[] = "offline";

struct LibraryInit {
    LibraryInit() { mosquitto_lib_init(); }
    ~LibraryInit() { mosquitto_lib_cleanup(); }
};

// The function-local static initialises the library once, on the first connection, and cleans it
// up at program exit.
void InitLibrary() { static LibraryInit init; }

// Does the broker's own certificate (the first of the chain it sent) name `host`?
bool CertificateNames(SSL* ssl, const std::string& host) {
    STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
    X509* leaf = chain != nullptr && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
    // With no leaf certificate there is nothing to compare, so the host is not reported as
    // refused.
    if (leaf == nullptr) return true;  // nothing to tell by
    // The host may be a DNS name or an IP literal, so both checks are tried.
    return X509_check_host(leaf, host.c_str(), host.size(), 0, nullptr) == 1 ||
           X509_check_ip_asc(leaf, host.c_str(), 0) == 1;
}

// Why the broker's certificate was refused, while the library still holds the handshake (its error log).
std::string TlsRefusal(struct mosquitto* client, const std::string& host) {
    auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(client));
    if (ssl == nullptr) return {};
    const long result = SSL_get_verify_result(ssl);
    // The library checks the host name itself once the chain is good, and refuses it without a code of its own.
    const bool hostRefused = result == X509_V_ERR_HOSTNAME_MISMATCH || result == X509_V_ERR_IP_ADDRESS_MISMATCH ||
                             (result == X509_V_ERR_UNSPECIFIED && !CertificateNames(ssl, host));
    if (hostRefused) {
        return "TLS: the broker's certificate is not made out to the host name " + host +
               " (check --broker against the names in its certificate)";
    }
    switch (result) {
        // An OK result gives an empty text, and OnLog then falls back to the library's own log
        // line.
        case X509_V_OK: return {};
        // These results all mean the chain did not lead to a trusted CA, so they share one
        // message.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
            return std::string("TLS: the broker's certificate is not signed by a CA of cafile/capath (") +
                   X509_verify_cert_error_string(result) + ")";
        default: return std::string("TLS: the broker's certificate was refused: ") + X509_verify_cert_error_string(result);
    }
}

}  // namespace

// Me and Generation are fixed when Attempt makes the tag; each posted work item carries that
// generation.
struct MqttConnection::Tag {
    MqttConnection* Me = nullptr;
    std::uint64_t Generation = 0;
    // Why the TLS handshake failed; written on whichever thread ran it (the connect call's or the library's).
    std::mutex Mutex;
    // Guarded by Mutex; only the first failure of a client is kept.
    std::string TlsFailure;

    std::string Failure() {
        const std::lock_guard lock(Mutex);
        return TlsFailure;
    }

    static Tag& Of(void* tag) { return *static_cast<Tag*>(tag); }

    static void OnConnect(struct mosquitto*, void* tag, int rc, int, const mosquitto_property*) {
        Tag& t = Of(tag);
        // Only the return code is captured, so the queued work refers to nothing the library owns.
        t.Me->Post(t.Generation, [me = t.Me, rc] { me->Connected(rc); });
    }
    static void OnDisconnect(struct mosquitto*, void* tag, int rc, const mosquitto_property*) {
        Tag& t = Of(tag);
        t.Me->Post(t.Generation, [me = t.Me, rc] {
            // While closing, a disconnect only clears connected_, which ends Close's wait, and no
            // failure or retry follows.
            if (me->closing_) {
                me->connected_ = false;
                return;
            }
            me->Lost(me->DisconnectText(rc));
        });
    }
    static void OnPublish(struct mosquitto*, void* tag, int mid, int, const mosquitto_property*) {
        Tag& t = Of(tag);
        t.Me->Post(t.Generation, [me = t.Me, mid] { me->Acknowledged(mid); });
    }
    static void OnMessage(struct mosquitto*, void* tag, const struct mosquitto_message* message,
                          const mosquitto_property*) {
        if (message == nullptr || message->topic == nullptr) return;
        Tag& t = Of(tag);
        // Topic and payload are copied into strings before posting; a null or non-positive-length
        // payload becomes empty.
        std::string topic = message->topic;
        std::string payload(static_cast<const char*>(message->payload),
                            message->payload != nullptr && message->payloadlen > 0
                                ? static_cast<std::size_t>(message->payloadlen)
                                : 0);
        const bool retained = message->retain;
        t.Me->Post(t.Generation, [me = t.Me, topic = std::move(topic), payload = std::move(payload), retained] {
            if (me->onMessage_) me->onMessage_(topic, payload, retained);
        });
    }
    static void OnLog(struct mosquitto* client, void* tag, int level, const char* text) {
        // Only error-level log lines that mention OpenSSL are taken as a TLS failure.
        if (level != MOSQ_LOG_ERR || text == nullptr || std::string_view(text).find("OpenSSL") == std::string_view::npos) {
            return;
        }
        Tag& t = Of(tag);
        std::string why = TlsRefusal(client, t.Me->settings_.Host);
        if (why.empty()) why = std::string("TLS: the handshake failed: ") + text;
        {
            const std::lock_guard lock(t.Mutex);
            // The handshake may log several such lines; this check lets only the first one post a
            // Lost.
            if (!t.TlsFailure.empty()) return;
            t.TlsFailure = why;
        }
        // The library gives up this connection without a word of its own.
        t.Me->Post(t.Generation, [me = t.Me, why = std::move(why)] { me->Lost(why); });
    }
};

MqttConnection::MqttConnection(Settings settings, MessageHandler onMessage, Logger log)
    : settings_(std::move(settings)), onMessage_(std::move(onMessage)), log_(std::move(log)), backlog_(settings_.Backlog) {
    InitLibrary();
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { Attempt(); });
    connectLimit_.setSingleShot(true);
    // Fires only when no connection was accepted in kConnectSeconds; Connected stops it first.
    QObject::connect(&connectLimit_, &QTimer::timeout, [this] {
        if (!connected_) Lost("the broker's host did not answer within " + std::to_string(kConnectSeconds) + " s");
    });
}

MqttConnection::~MqttConnection() { TearDown(); }

void MqttConnection::Post(std::uint64_t generation, std::function<void()> work) {
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, work = std::move(work)] {
            // Runs on the event loop. Work from a torn-down client fails the generation check;
            // work after a teardown also finds client_ null.
            if (generation == generation_ && client_ != nullptr) work();
        },
        Qt::QueuedConnection);
}

void MqttConnection::Start() { Attempt(); }

void MqttConnection::Send(publish::OutgoingMessage message) {
    // Only the first drop after the last report is logged. droppedSaid_ = 5 and Dropped() becoming
    // 6 logs; 7 does not. Connected resets droppedSaid_.
    if (backlog_.Push(std::move(message)) && backlog_.Dropped() == droppedSaid_ + 1) {
        log_("backlog full (" + std::to_string(backlog_.Capacity()) + " messages): the oldest are dropped");
    }
    Pump();
}

void MqttConnection::SetFlag(publish::OutgoingMessage message) {
    flags_.Put(std::move(message));
    Pump();
}

void MqttConnection::Attempt() {
    // TearDown bumps generation_ before the new tag takes it, so only this client's news is heard.
    TearDown();
    tag_ = std::make_unique<Tag>();
    tag_->Me = this;
    tag_->Generation = generation_;
    client_ = mosquitto_new(settings_.ClientId.c_str(), true, tag_.get());
    if (client_ == nullptr) {
        Lost("the MQTT client cannot be made");
        return;
    }
    // MQTT 5: the broker says why it ends a connection (another client with our id, for one).
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(client_, &Tag::OnConnect);
    mosquitto_disconnect_v5_callback_set(client_, &Tag::OnDisconnect);
    mosquitto_publish_v5_callback_set(client_, &Tag::OnPublish);
    mosquitto_message_v5_callback_set(client_, &Tag::OnMessage);
    mosquitto_log_callback_set(client_, &Tag::OnLog);
    // The library's own reconnect is pushed an hour out, so Lost and retry_ decide when to try
    // again.
    mosquitto_reconnect_delay_set(client_, kLibraryReconnectSeconds, kLibraryReconnectSeconds, false);
    // The will retains "offline" at QoS 1 on the online topic; a clean disconnect in Close keeps
    // it from being sent.
    mosquitto_will_set(client_, settings_.OnlineTopic.c_str(), static_cast<int>(sizeof kOffline - 1), kOffline, 1, true);
    const publish::BrokerCredentials& c = settings_.Credentials;
    int rc = MOSQ_ERR_SUCCESS;
    if (!c.User.empty()) {
        // An empty password is passed as null, sending the user name alone.
        rc = mosquitto_username_pw_set(client_, c.User.c_str(), c.Password.empty() ? nullptr : c.Password.c_str());
    }
    if (rc == MOSQ_ERR_SUCCESS && c.Tls()) {
        rc = mosquitto_tls_set(client_, c.CaFile.empty() ? nullptr : c.CaFile.c_str(),
                               c.CaPath.empty() ? nullptr : c.CaPath.c_str(),
                               c.CertFile.empty() ? nullptr : c.CertFile.c_str(),
                               c.KeyFile.empty() ? nullptr : c.KeyFile.c_str(), nullptr);
    }
    // The library's thread starts first, so connect_async does the connecting and the handshake
    // there; a failure in any step ends in Lost.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_start(client_);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect_async(client_, settings_.Host.c_str(), settings_.Port, kConnectSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        Lost(DisconnectText(rc));
        return;
    }
    connectLimit_.start(kConnectSeconds * 1000);
}

void MqttConnection::Connected(int rc) {
    if (rc != 0) {
        Lost(std::string("the broker refused the connection: ") + mosquitto_reason_string(rc));
        return;
    }
    connectLimit_.stop();
    connected_ = true;
    // Resets the backoff, so the next loss waits its first delay again.
    backoff_.Connected();
    log_("connected to the broker at " + settings_.Host + ":" + std::to_string(settings_.Port) + " as " +
         settings_.ClientId + "; " + std::to_string(Waiting()) + " messages waiting, " + std::to_string(Dropped()) +
         " dropped so far");
    droppedSaid_ = Dropped();
    lastFailure_.clear();
    // A connection made while closing announces "offline" rather than "online".
    const char* flag = closing_ ? kOffline : kOnline;
    mosquitto_publish(client_, &onlineMid_, settings_.OnlineTopic.c_str(),
                      static_cast<int>(std::char_traits<char>::length(flag)), flag, 1, true);
    onlineAcked_ = false;
    // Each attempt's client is new with a clean session, so the subscriptions are made again on
    // every connection.
    for (const std::string& topic : settings_.Subscriptions) mosquitto_subscribe(client_, nullptr, topic.c_str(), 1);
    Pump();
}

void MqttConnection::Acknowledged(int mid) {
    // The online flag's acknowledgement only marks it delivered; it is neither a retained flag nor
    // an in-flight message.
    if (mid == onlineMid_) {
        onlineAcked_ = true;
        return;
    }
    // A mid not held by the retained flags is looked up among the in-flight backlog messages; an
    // unknown one is ignored.
    if (!flags_.Acknowledged(mid)) {
        const auto done = std::find_if(inflight_.begin(), inflight_.end(), [&](const Inflight& f) { return f.Mid == mid; });
        if (done != inflight_.end()) inflight_.erase(done);
    }
    // An acknowledgement frees a window place, so Pump may send the next backlog message.
    Pump();
}

std::string MqttConnection::DisconnectText(int rc) const {
    // The MQTT 5 reason for a taken-over session is checked before the library's own error codes.
    if (rc == MQTT_RC_SESSION_TAKEN_OVER) {
        return "the broker dropped us for another client with the client id " + settings_.ClientId +
               " (give each publisher its own --client-id)";
    }
    switch (rc) {
        case MOSQ_ERR_KEEPALIVE:
            return "the broker did not answer within " + std::to_string(kConnectSeconds) + " s";
        case MOSQ_ERR_CONN_LOST:
            return "the broker closed the connection (stopped, an ACL, or another client with the client id " +
                   settings_.ClientId + " took it over)";
        case MOSQ_ERR_TLS: {
            // tag_ may already be gone after a teardown, which leaves the generic text.
            const std::string why = tag_ ? tag_->Failure() : std::string();
            return !why.empty() ? why : "TLS failed";
        }
        case MOSQ_ERR_ERRNO: return "cannot reach the broker";
        // Codes of 0x80 and above are MQTT 5 failure reason codes; lower ones are the library's
        // own errors.
        default: return rc >= 0x80 ? mosquitto_reason_string(rc) : mosquitto_strerror(rc);
    }
}

void MqttConnection::Pump() {
    // Before a connection everything waits in the flags and the backlog.
    if (!connected_ || client_ == nullptr) return;
    // All pending flags go before any backlog message; a failed publish stops here, and the
    // disconnect callback reports the loss.
    while (const publish::OutgoingMessage* flag = flags_.NextPending()) {
        int mid = 0;
        const int rc = mosquitto_publish(client_, &mid, flag->Topic.c_str(), static_cast<int>(flag->Payload.size()),
                                         flag->Payload.data(), 1, true);
        if (rc != MOSQ_ERR_SUCCESS) return;  // the connection is going: its end is told
        flags_.Sent(mid);
    }
    // At most 20 backlog messages are unacknowledged at once; with 20 in flight nothing more goes
    // out until an acknowledgement.
    while (inflight_.size() < kWindow && !backlog_.Empty()) {
        const publish::OutgoingMessage& m = backlog_.Front();
        int mid = 0;
        const int rc = mosquitto_publish(client_, &mid, m.Topic.c_str(), static_cast<int>(m.Payload.size()),
                                         m.Payload.data(), 1, m.Retain);
        if (rc != MOSQ_ERR_SUCCESS) break;
        // The message is copied into inflight_ before PopFront, since `m` refers to the backlog's
        // front.
        inflight_.push_back(Inflight{mid, m});
        backlog_.PopFront();
    }
}

void MqttConnection::Lost(const std::string& why) {
    // Taken before TearDown clears connected_.
    const bool wasConnected = connected_;
    TearDown();
    // What the broker has not acknowledged goes out again, first and in its order.
    while (!inflight_.empty()) {
        // Pushing from the back keeps the order: in flight a, b, c go in as c, b, a at the front,
        // so a, b, c lead the backlog.
        backlog_.PushFront(std::move(inflight_.back().Message));
        inflight_.pop_back();
    }
    flags_.ConnectionLost();
    const std::int64_t wait = backoff_.Next();
    // While not connected, the same failure is logged once: repeated "cannot reach the broker"
    // attempts log only the first.
    if (wasConnected || why != lastFailure_) {
        log_((wasConnected ? "lost the broker: " : "no broker: ") + why + "; trying again in " +
             std::to_string(wait / 1000) + " s, " + std::to_string(Waiting()) + " messages waiting");
    }
    lastFailure_ = why;
    // No retry is scheduled once Close has begun.
    if (!closing_) retry_.start(static_cast<int>(wait));
}

void MqttConnection::TearDown() {
    connectLimit_.stop();
    ++generation_;  // news of this client still on its way is not heard
    if (client_ != nullptr) {
        // The library's thread is stopped before the client is destroyed and the tag freed, so no
        // callback can use a freed Tag.
        mosquitto_loop_stop(client_, true);
        mosquitto_destroy(client_);
        client_ = nullptr;
    }
    tag_.reset();
    connected_ = false;
    // The old flag's mid cannot match an acknowledgement from the next client.
    onlineMid_ = -1;
}

void MqttConnection::Close(int waitMs) {
    closing_ = true;
    retry_.stop();
    if (connected_ && client_ != nullptr) {
        // Overwrites the retained flag with "offline", and its mid is the one Acknowledged waits
        // for.
        mosquitto_publish(client_, &onlineMid_, settings_.OnlineTopic.c_str(), static_cast<int>(sizeof kOffline - 1),
                          kOffline, 1, true);
        onlineAcked_ = false;
        QEventLoop loop;
        QTimer check;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&check, &QTimer::timeout, [&] {
            // Checked every 20 ms: the loop ends once the offline flag, the backlog and the
            // retained flags are all acknowledged, or the connection is gone.
            const bool delivered = onlineAcked_ && backlog_.Empty() && inflight_.empty() && flags_.Unacknowledged() == 0;
            if (!connected_ || delivered) loop.quit();
        });
        check.start(20);
        limit.start(waitMs);
        loop.exec();
        if (client_ != nullptr && connected_) {
            // The second wait ends when OnDisconnect, seeing closing_, clears connected_, or after
            // one second.
            mosquitto_disconnect(client_);
            // The library's thread sends it and ends the connection; its end is told back.
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (!connected_) loop.quit();
            });
            loop.exec();
        }
    }
    const std::size_t flags = flags_.Unacknowledged();
    // Whatever remains in the backlog, in flight or among unacknowledged flags is reported before
    // the client is torn down.
    if (Waiting() > 0 || flags > 0) {
        log_("stopped with " + std::to_string(Waiting()) + " messages and " + std::to_string(flags) +
             " retained flags (online, discovery) not delivered to the broker");
    }
    TearDown();
}

}  // namespace tx::cli
