#pragma once
// A mosquitto broker of the test's own on a free port of 127.0.0.1 (persistent, so a subscriber's session
// outlives a restart), and a subscriber/publisher probe on it driven by the library's own thread.
#include <mosquitto.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tx::testing {

inline QString MosquittoPath() {
    for (const char* path : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto"}) {
        if (QFile::exists(path)) return path;
    }
    return {};
}

class BrokerProcess {
public:
    // `dir`: an empty folder for the configuration and the persistence file; `listener`: more lines of its
    // listener (TLS files); started at once unless `start` is false.
    explicit BrokerProcess(const std::string& dir, const QString& listener = {}, bool start = true)
        : dir_(QString::fromStdString(dir)) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return;
        port_ = probe.serverPort();
        probe.close();
        const passwd* me = ::getpwuid(::getuid());
        QFile conf(dir_ + "/mosquitto.conf");
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write(QString("listener %1 127.0.0.1\n%4allow_anonymous true\npersistence true\npersistence_location %2/\n"
                           "user %3\n")
                       .arg(port_)
                       .arg(dir_)
                       .arg(me != nullptr ? me->pw_name : "root")
                       .arg(listener)
                       .toUtf8());
        conf.close();
        if (start) Start();
    }
    ~BrokerProcess() { Stop(); }

    bool Start() {
        if (MosquittoPath().isEmpty() || port_ == 0) return false;
        process_.start(MosquittoPath(), {"-c", dir_ + "/mosquitto.conf"});
        if (!process_.waitForStarted(5000)) return false;
        return QTest::qWaitFor([&] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            return socket.waitForConnected(200);
        }, 5000);
    }
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        Resume();
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    QByteArray Output() { return process_.readAllStandardError() + process_.readAllStandardOutput(); }
    // The broker falls silent (its host still takes connections, nothing answers), and speaks again.
    void Pause() { Signal(SIGSTOP); }
    void Resume() { Signal(SIGCONT); }
    int Port() const { return port_; }

private:
    void Signal(int signal) {
        const auto pid = static_cast<pid_t>(process_.processId());
        if (pid > 0) ::kill(pid, signal);
    }

    QString dir_;
    int port_ = 0;
    QProcess process_;
};

struct MqttMessage {
    std::string Topic;
    std::string Payload;
    bool Retained = false;
};

class MqttProbe {
public:
    // A persistent session (clean_session false) under `id`, so messages at QoS 1 wait for it across a
    // restart of the broker.
    MqttProbe(int port, const std::string& id, const std::string& topic) : topic_(topic) {
        mosquitto_lib_init();
        client_ = mosquitto_new(id.c_str(), false, this);
        mosquitto_connect_callback_set(client_, [](mosquitto* c, void* self, int rc) {
            if (rc == 0) mosquitto_subscribe(c, nullptr, static_cast<MqttProbe*>(self)->topic_.c_str(), 1);
        });
        mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* me = static_cast<MqttProbe*>(self);
            const std::lock_guard lock(me->mutex_);
            me->messages_.push_back({m->topic, std::string(static_cast<const char*>(m->payload),
                                                           static_cast<std::size_t>(m->payloadlen)),
                                     m->retain});
        });
        mosquitto_reconnect_delay_set(client_, 1, 1, false);
        connected_ = mosquitto_connect(client_, "127.0.0.1", port, 10) == MOSQ_ERR_SUCCESS &&
                     mosquitto_loop_start(client_) == MOSQ_ERR_SUCCESS;
    }
    ~MqttProbe() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, true);
        mosquitto_destroy(client_);
        mosquitto_lib_cleanup();
    }
    bool Ok() const { return connected_; }
    void Publish(const std::string& topic, const std::string& payload, bool retain = false) {
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, retain);
    }
    std::vector<MqttMessage> Messages() {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    // The messages on `topic`, in the order they came.
    std::vector<std::string> On(const std::string& topic) {
        std::vector<std::string> out;
        for (const MqttMessage& m : Messages()) {
            if (m.Topic == topic) out.push_back(m.Payload);
        }
        return out;
    }

private:
    std::string topic_;
    mosquitto* client_ = nullptr;
    bool connected_ = false;
    std::mutex mutex_;
    std::vector<MqttMessage> messages_;
};

}  // namespace tx::testing
