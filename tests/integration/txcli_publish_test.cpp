// txcli publish against a real mosquitto and txsim at the wire's pace: what it publishes agrees with txcli
// monitor, a controller that falls silent and the publisher's own death are told, writes reach only the
// controllers they are allowed to, and a broker that is away for a while loses nothing.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "mqtt_broker.h"
#include "support/scratch_dir.h"
#include "txcli_process.h"
#include "txsim_process.h"

namespace tx {
namespace {

constexpr char kPrefix[] = "t/bus";

QJsonObject Json(const std::string& payload) { return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object(); }

std::string Topic(const std::string& tail) { return std::string(kPrefix) + "/" + tail; }

class TxcliPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing::MosquittoPath().isEmpty()) GTEST_SKIP() << "mosquitto is not installed";
        broker_ = std::make_unique<testing::BrokerProcess>(dir_.Path().string());
        ASSERT_TRUE(broker_->Running());
    }
    void TearDown() override {
        if (publisher_.state() != QProcess::NotRunning) {
            publisher_.terminate();
            publisher_.waitForFinished(5000);
        }
    }

    void StartSim(const std::vector<std::string>& devices) {
        sim_ = std::make_unique<testing::TxsimProcess>(devices, QStringList{"--wire-time"});
        ASSERT_TRUE(sim_->Ok()) << sim_->Errors();
    }
    // `brokerPort` 0: the fixture's broker.
    void StartPublisher(std::vector<std::string> extra, int brokerPort = 0) {
        QStringList args{"publish", "--port", QString::fromStdString(sim_->DevicePath()), "--broker",
                         QString("127.0.0.1:%1").arg(brokerPort != 0 ? brokerPort : broker_->Port()), "--prefix", kPrefix,
                         "--every", "1"};
        for (const std::string& a : extra) args << QString::fromStdString(a);
        publisher_.start(QStringLiteral(TXCLI_PATH), args);
        ASSERT_TRUE(publisher_.waitForStarted(5000));
    }
    // What the publisher said on standard error so far.
    const std::string& Said() {
        said_ += publisher_.readAllStandardError().toStdString();
        return said_;
    }
    // The results on PREFIX/A/sv/result so far.
    std::vector<QJsonObject> Results(testing::MqttProbe& probe, int address) {
        std::vector<QJsonObject> out;
        for (const std::string& p : probe.On(Topic(std::to_string(address) + "/sv/result"))) out.push_back(Json(p));
        return out;
    }
    // The states of the controller at `address` that arrived.
    std::vector<QJsonObject> States(testing::MqttProbe& probe, int address) {
        std::vector<QJsonObject> out;
        for (const std::string& p : probe.On(Topic(std::to_string(address) + "/state"))) out.push_back(Json(p));
        return out;
    }
    // "@A M PV x SV y" of each address, from one pass of txcli monitor.
    std::map<int, std::vector<std::string>> MonitorPass(const std::vector<int>& addresses) {
        std::vector<std::string> args{"monitor", "--port", sim_->DevicePath(), "--passes", "1"};
        for (const int a : addresses) args.insert(args.end(), {"--address", std::to_string(a)});
        const CliResult monitor = RunTxcli(args, 30000);
        std::map<int, std::vector<std::string>> out;
        const QRegularExpression slot("@(\\d+) (\\S) PV (\\S+) SV (\\S+)");
        auto matches = slot.globalMatch(QString::fromStdString(monitor.Out));
        while (matches.hasNext()) {
            const auto m = matches.next();
            out[m.captured(1).toInt()] = {m.captured(2).toStdString(), m.captured(3).toStdString(), m.captured(4).toStdString()};
        }
        return out;
    }

    test::ScratchDir dir_;
    std::unique_ptr<testing::BrokerProcess> broker_;
    std::unique_ptr<testing::TxsimProcess> sim_;
    QProcess publisher_;
    std::string said_;
};

TEST_F(TxcliPublishTest, StatesAgreeWithTheMonitorSilenceAndDeathAreToldWritesOnlyWhereAllowed) {
    // PV that hardly moves, so the monitor's pass afterwards reads what was published last.
    StartSim({"addr=1,model=A,noise=0,lag=3600", "addr=2,model=B,noise=0,lag=3600", "addr=3,model=C,noise=0,lag=3600",
              "addr=4,model=B,answers=40"});
    testing::MqttProbe probe(broker_->Port(), "probe-states", std::string(kPrefix) + "/#");
    ASSERT_TRUE(probe.Ok());
    StartPublisher({"--address", "1", "--address", "2", "--address", "3", "--address", "4", "--allow-writes", "2"});

    // Controller 4 falls silent: its online flag goes false, with the monitor's reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !probe.On(Topic("4/online")).empty() &&
                                             !Json(probe.On(Topic("4/online")).back())["online"].toBool(); }, 30000));
    EXPECT_EQ(Json(probe.On(Topic("4/online")).back())["reason"].toString(), "Received data time out error");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !States(probe, 1).empty() && !States(probe, 2).empty() &&
                                             !States(probe, 3).empty(); }, 20000));
    EXPECT_EQ(probe.On(Topic("online")).back(), "online");

    // A set value for the allowed address is written and its end published; one elsewhere is answered that it
    // is not allowed, one that is no number is refused: neither changes anything.
    probe.Publish(Topic("1/sv/set"), "111.1");
    probe.Publish(Topic("2/sv/set"), "abc");
    probe.Publish(Topic("2/sv/set"), "123.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.On(Topic("2/sv/result")).size() >= 2; }, 20000));
    const QJsonObject refused = Json(probe.On(Topic("2/sv/result"))[0]);
    EXPECT_FALSE(refused["ok"].toBool());
    EXPECT_TRUE(refused["reason"].toString().startsWith("not a number")) << refused["reason"].toString().toStdString();
    const QJsonObject written = Json(probe.On(Topic("2/sv/result"))[1]);
    EXPECT_TRUE(written["ok"].toBool()) << written["reason"].toString().toStdString();
    EXPECT_EQ(written["request"].toString(), "123.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return States(probe, 2).back()["sv"].toDouble() == 123.4; }, 10000));
    ASSERT_EQ(Results(probe, 1).size(), 1u);
    EXPECT_EQ(Results(probe, 1)[0]["reason"].toString(), "writes to address 1 are not allowed (--allow-writes)");

    // Killed outright, the publisher's last will says the bus is offline.
    publisher_.kill();
    publisher_.waitForFinished(5000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.On(Topic("online")).back() == "offline"; }, 60000));

    const auto monitor = MonitorPass({1, 2, 3});
    ASSERT_EQ(monitor.size(), 3u);
    for (const int address : {1, 2, 3}) {
        const QJsonObject last = States(probe, address).back();
        const std::vector<std::string>& seen = monitor.at(address);
        EXPECT_EQ(last["model"].toString().toStdString(), seen[0]) << address;
        EXPECT_NEAR(last["pv"].toDouble(), std::stod(seen[1]), 0.15) << address;
        EXPECT_EQ(last["sv"].toDouble(), std::stod(seen[2])) << address;
    }
    EXPECT_EQ(monitor.at(1)[2], "100.0");
    EXPECT_EQ(monitor.at(2)[2], "123.4");
}

TEST_F(TxcliPublishTest, BrokerAwayForTwentySecondsLosesNothingAndWithoutTheOptionNothingIsWritten) {
    StartSim({"addr=1,model=A", "addr=2,model=B", "addr=3,model=C"});
    auto probe = std::make_unique<testing::MqttProbe>(broker_->Port(), "probe-outage", std::string(kPrefix) + "/#");
    ASSERT_TRUE(probe->Ok());
    StartPublisher({"--address", "1", "--address", "2", "--address", "3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return States(*probe, 3).size() >= 2; }, 20000));
    probe->Publish(Topic("2/sv/set"), "150.0");
    // Its refusal is answered before the broker goes: a set value still on its way to the publisher when
    // the broker stops is lost with the broker, not by the publisher.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(*probe, 2).empty(); }, 10000));

    const QDateTime away = QDateTime::currentDateTimeUtc();
    broker_->Stop();
    QTest::qWait(20000);
    const QDateTime back = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(broker_->Start());
    // The publisher comes back within its back-off and sends what waited; the probe's session holds it.
    std::string said;
    const std::size_t before = States(*probe, 1).size();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        said += publisher_.readAllStandardError().toStdString();
        return said.find("connected to the broker") != std::string::npos && States(*probe, 1).size() > before + 20;
    }, 30000)) << said;
    EXPECT_NE(said.find("0 dropped so far"), std::string::npos) << said;
    QTest::qWait(2000);
    publisher_.terminate();
    ASSERT_TRUE(publisher_.waitForFinished(10000));
    EXPECT_EQ(publisher_.exitCode(), 0);

    for (const int address : {1, 2, 3}) {
        const std::vector<QJsonObject> states = States(*probe, address);
        ASSERT_FALSE(states.empty());
        // Every state from the first on, each once or (sent again after the loss) twice, in order.
        int expected = 1;
        for (const QJsonObject& s : states) {
            const int seq = s["seq"].toInt();
            if (seq == expected - 1) continue;
            ASSERT_EQ(seq, expected) << "controller " << address;
            ++expected;
        }
        EXPECT_GT(expected, 20) << "controller " << address;
        // What was read while the broker was away arrived too.
        int meanwhile = 0;
        for (const QJsonObject& s : states) {
            const QDateTime at = QDateTime::fromString(s["time"].toString(), Qt::ISODateWithMs);
            if (at > away.addSecs(1) && at < back.addSecs(-1)) ++meanwhile;
        }
        EXPECT_GE(meanwhile, 18) << "controller " << address;
    }
    ASSERT_EQ(Results(*probe, 2).size(), 1u);
    EXPECT_FALSE(Results(*probe, 2)[0]["ok"].toBool());
    for (const QJsonObject& s : States(*probe, 2)) EXPECT_EQ(s["sv"].toDouble(), 100.0);
    probe.reset();
}

TEST_F(TxcliPublishTest, SetValuesAreWholeNumbersTheNewestWinsAndEveryRefusalIsAnswered) {
    StartSim({"addr=1,model=B,noise=0,lag=3600", "addr=2,model=C,level=1,keys=1,noise=0,lag=3600",
              "addr=3,model=A,noise=0,lag=3600"});
    testing::MqttProbe probe(broker_->Port(), "probe-sv", std::string(kPrefix) + "/#");
    ASSERT_TRUE(probe.Ok());
    // Left retained on the broker from before: never written, at the start or later.
    probe.Publish(Topic("1/sv/set"), "77.7", true);
    testing::MqttProbe dashboard(broker_->Port(), "probe-discovery", "ha/#");
    ASSERT_TRUE(dashboard.Ok());
    StartPublisher({"--address", "1", "--address", "2", "--address", "3", "--allow-writes", "1-2", "--discovery", "ha"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !States(probe, 1).empty() && !States(probe, 2).empty() &&
                                             !States(probe, 3).empty(); }, 20000));
    // The dashboard finds a PV sensor for each controller, an SV number where writes are allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.Messages().size() >= 5; }, 5000));
    std::set<std::string> discovered;
    for (const testing::MqttMessage& m : dashboard.Messages()) {
        discovered.insert(m.Topic);
        EXPECT_EQ(Json(m.Payload)["state_topic"].toString().toStdString().rfind(kPrefix, 0), 0u) << m.Payload;
    }
    EXPECT_EQ(discovered, (std::set<std::string>{"ha/sensor/t_bus/1_pv/config", "ha/sensor/t_bus/2_pv/config",
                                                 "ha/sensor/t_bus/3_pv/config", "ha/number/t_bus/1_sv/config",
                                                 "ha/number/t_bus/2_sv/config"}));
    const double sv2 = States(probe, 2).back()["sv"].toDouble();
    const double sv3 = States(probe, 3).back()["sv"].toDouble();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("a retained set value on t/bus/1/sv/set is ignored") !=
                                             std::string::npos; }, 5000)) << Said();

    struct Case {
        std::string Payload;
        const char* Request;  // as answered
        const char* Reason;   // the start of it
    };
    const std::string huge(100000, 'x');
    const std::vector<Case> refused{
        {"", "", "empty"},
        {"-", "-", "not a number"},
        {" ", " ", "not a number"},
        {".", ".", "not a number"},
        {std::string("55.5\0junk", 9), "55.5\\x00junk", "not a number"},
        {"1x\npublish: set value 999 for 3: written", "1x\\npublish: set value 999 for 3: written", "not a number"},
        {huge, "", "longer than 64 bytes"},
        {"123.45", "123.45", "more decimals than the controller's 1"},
    };
    for (const Case& c : refused) probe.Publish(Topic("1/sv/set"), c.Payload);
    probe.Publish(Topic("2/sv/set"), "50.0");
    probe.Publish(Topic("3/sv/set"), "50.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Results(probe, 1).size() >= refused.size() && !Results(probe, 2).empty() &&
                                             !Results(probe, 3).empty(); }, 20000));
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const QJsonObject r = Results(probe, 1)[i];
        EXPECT_FALSE(r["ok"].toBool()) << i;
        EXPECT_TRUE(r["reason"].toString().startsWith(refused[i].Reason)) << i << ": " << r["reason"].toString().toStdString();
        if (refused[i].Payload != huge) {
            EXPECT_EQ(r["request"].toString().toStdString(), refused[i].Request) << i;
        }
        EXPECT_LT(r["request"].toString().size(), 100) << i;
    }
    EXPECT_EQ(Results(probe, 2)[0]["reason"].toString().toStdString(),
              "the controller is locked (security level All Lock): it takes no set value");
    EXPECT_EQ(Results(probe, 3)[0]["reason"].toString().toStdString(), "writes to address 3 are not allowed (--allow-writes)");
    // Nothing reached a controller, and nothing the payloads held became a line of the log.
    QTest::qWait(1500);
    EXPECT_EQ(States(probe, 1).back()["sv"].toDouble(), 100.0);
    EXPECT_EQ(Said().find("\npublish: set value 999 for 3: written"), std::string::npos) << Said();
    EXPECT_LT(Said().size(), 20000u);

    // A burst: every one answered, the newest written.
    const std::size_t before = Results(probe, 1).size();
    for (int v = 101; v <= 140; ++v) probe.Publish(Topic("1/sv/set"), std::to_string(v) + ".0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Results(probe, 1).size() >= before + 40; }, 30000));
    int written = 0;
    for (std::size_t i = before; i < Results(probe, 1).size(); ++i) {
        const QJsonObject r = Results(probe, 1)[i];
        if (r["ok"].toBool()) {
            ++written;
        } else {
            EXPECT_EQ(r["reason"].toString(), "replaced by a newer set value before it was written");
        }
    }
    EXPECT_GE(written, 1);
    const QJsonObject last = Results(probe, 1).back();
    EXPECT_EQ(last["request"].toString(), "140.0");
    EXPECT_TRUE(last["ok"].toBool()) << last["reason"].toString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return States(probe, 1).back()["sv"].toDouble() == 140.0; }, 10000));

    // The controllers' memory, read back once the publisher is gone.
    publisher_.terminate();
    ASSERT_TRUE(publisher_.waitForFinished(10000));
    const auto monitor = MonitorPass({1, 2, 3});
    ASSERT_EQ(monitor.size(), 3u);
    EXPECT_EQ(monitor.at(1)[2], "140.0");
    EXPECT_EQ(std::stod(monitor.at(2)[2]), sv2);
    EXPECT_EQ(std::stod(monitor.at(3)[2]), sv3);
}

TEST_F(TxcliPublishTest, PollingKeepsItsPaceWhileTheBrokersHostIsSilent) {
    // A host that takes no connection at all: a listener whose only place is taken, so further SYNs go
    // unanswered. The broker comes there later, and then stops answering for a while.
    test::ScratchDir lateDir;
    testing::BrokerProcess late(lateDir.Path().string(), {}, false);
    // Close-on-exec: the processes started meanwhile must not hold the listener open.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(late.Port()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(silent, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(silent, 0), 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);

    StartSim({"addr=1,model=B", "addr=2,model=A"});
    const QDateTime started = QDateTime::currentDateTimeUtc();
    StartPublisher({"--address", "1", "--address", "2"}, late.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("did not answer within 10 s") != std::string::npos; }, 15000))
        << Said();
    ::close(silent);  // first: its waiting connection is reset, and leaves nothing on the port
    ::close(filler);
    ASSERT_TRUE(late.Start()) << late.Output().toStdString();
    auto probe = std::make_unique<testing::MqttProbe>(late.Port(), "probe-silent", std::string(kPrefix) + "/#");
    ASSERT_TRUE(probe->Ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("connected to the broker") != std::string::npos; }, 20000))
        << Said();

    late.Pause();
    QTest::qWait(12000);
    late.Resume();
    const QDateTime resumed = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !States(*probe, 1).empty() &&
               QDateTime::fromString(States(*probe, 1).back()["time"].toString(), Qt::ISODateWithMs) > resumed;
    }, 30000)) << Said();

    // Every state from the first, read at the publisher's pace all along: no gap, nothing lost.
    const std::vector<QJsonObject> states = States(*probe, 1);
    QDateTime previous = started;
    int expected = 1;
    for (const QJsonObject& s : states) {
        const int seq = s["seq"].toInt();
        if (seq == expected - 1) continue;
        ASSERT_EQ(seq, expected);
        ++expected;
        const QDateTime at = QDateTime::fromString(s["time"].toString(), Qt::ISODateWithMs);
        EXPECT_LT(previous.msecsTo(at), 3000) << "state " << seq << " of " << states.size();
        previous = at;
    }
    EXPECT_GT(expected, 25);
}

TEST_F(TxcliPublishTest, TwoPublishersWithOneClientIdAreToldWhy) {
    StartSim({"addr=1,model=B"});
    testing::TxsimProcess otherSim({"addr=1,model=A"}, QStringList{"--wire-time"});
    ASSERT_TRUE(otherSim.Ok()) << otherSim.Errors();
    StartPublisher({"--address", "1", "--client-id", "plant-line1"});
    QProcess other;
    other.start(QStringLiteral(TXCLI_PATH), {"publish", "--port", QString::fromStdString(otherSim.DevicePath()), "--broker",
                                             QString("127.0.0.1:%1").arg(broker_->Port()), "--prefix", "t/other",
                                             "--address", "1", "--client-id", "plant-line1"});
    ASSERT_TRUE(other.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("another client with the client id plant-line1") !=
                                             std::string::npos; }, 20000)) << Said();
    other.terminate();
    other.waitForFinished(5000);
}

TEST_F(TxcliPublishTest, ConfigurationFaultsNameTheirLineOrFileAndTheCommandLineWins) {
    const std::string path = dir_.File("publish.conf");
    const std::string missing = dir_.File("missing.pem");
    const std::string ca = dir_.File("ca.pem");
    test::ScratchDir::Write(ca, "not checked here\n");
    struct Case {
        std::string Text;
        std::string Error;
        int Code;  // 2: a mistake in the file (the service does not start again on it); 1: a file it names
    };
    const std::string head = "port = /dev/null\naddress = 1\n";
    for (const Case& c : {Case{head + "every = 0\n", "line 3: --every: '0' is out of range (1 to 3600)", 2},
                          Case{head + "colour = red  # a comment\n", "line 3: unknown option 'colour'", 2},
                          Case{head + "baud = 1234\n", "line 3: --baud", 2},
                          Case{head + "prefix = a\nprefix = b\n", "line 4: prefix is given twice (also line 3)", 2},
                          Case{head + "retain-state = yes\n", "line 3: retain-state takes no value", 2},
                          Case{head + "cafile = " + missing + "\n",
                               "cafile " + missing + " cannot be read: No such file or directory", 1},
                          Case{head + "cafile = " + ca + "\ncertfile = " + missing + "\nkeyfile = " + ca + "\n",
                               "certfile " + missing + " cannot be read", 1}}) {
        test::ScratchDir::Write(path, c.Text);
        const CliResult result = RunTxcli({"publish", "--config", path});
        EXPECT_EQ(result.Code, c.Code) << c.Text;
        EXPECT_NE(result.Err.find(path + ": " + c.Error), std::string::npos) << c.Text << "\n" << result.Err;
    }

    // The command line overrides the file, option by option; a comment may follow a value.
    StartSim({"addr=1,model=B"});
    test::ScratchDir::Write(path, "port = /dev/nonexistent   # replaced below\naddress = 9\nprefix = from/file\n"
                                  "every = 1  # seconds\nretain-state =\n");
    testing::MqttProbe probe(broker_->Port(), "probe-config", "#");
    ASSERT_TRUE(probe.Ok());
    StartPublisher({"--config", path, "--address", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return States(probe, 1).size() >= 2; }, 20000)) << Said();
    EXPECT_TRUE(probe.On("from/file/1/state").empty());
    // retain-state from the file: a subscriber that comes later gets the last state at once.
    testing::MqttProbe late(broker_->Port(), "probe-config-late", Topic("1/state"));
    ASSERT_TRUE(late.Ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !late.Messages().empty(); }, 5000));
    EXPECT_TRUE(late.Messages().front().Retained);
}

TEST_F(TxcliPublishTest, AnOfflineFlagOutlivesAFullBacklog) {
    // No broker while controller 2 falls silent, and room for two messages only: the states push each other
    // out, the flag stays and is on the broker (retained) once it comes.
    test::ScratchDir lateDir;
    testing::BrokerProcess late(lateDir.Path().string(), {}, false);
    StartSim({"addr=1,model=B", "addr=2,model=B,answers=8"});
    StartPublisher({"--address", "1", "--address", "2", "--backlog", "2"}, late.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("controller 2 offline") != std::string::npos; }, 30000)) << Said();
    QTest::qWait(500);
    ASSERT_TRUE(late.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said().find("connected to the broker") != std::string::npos; }, 20000))
        << Said();
    EXPECT_NE(Said().find("dropped so far"), std::string::npos);
    EXPECT_EQ(Said().find(", 0 dropped so far"), std::string::npos) << Said();
    testing::MqttProbe probe(late.Port(), "probe-flags", Topic("+/online"));
    ASSERT_TRUE(probe.Ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !probe.On(Topic("2/online")).empty() && !probe.On(Topic("1/online")).empty(); },
                                5000));
    EXPECT_FALSE(Json(probe.On(Topic("2/online")).back())["online"].toBool());
    EXPECT_TRUE(Json(probe.On(Topic("1/online")).back())["online"].toBool());
}

// A CA, another CA, and a broker certificate of the first for the host name "localhost" only.
bool MakeCertificates(const QString& dir) {
    const auto run = [&](const QStringList& args) {
        QProcess openssl;
        openssl.setWorkingDirectory(dir);
        openssl.start("openssl", args);
        return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    };
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    QFile ext(dir + "/ext.cnf");
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=DNS:localhost\n");
    ext.close();
    return run(QStringList{"req", "-x509"} + ec + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=test CA"}) &&
           run(QStringList{"req", "-x509"} + ec + QStringList{"-keyout", "other.key", "-out", "other.pem", "-days", "2", "-subj", "/CN=other CA"}) &&
           run(QStringList{"req"} + ec + QStringList{"-keyout", "broker.key", "-out", "broker.csr", "-subj", "/CN=localhost"}) &&
           run({"x509", "-req", "-in", "broker.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "broker.pem", "-days", "2", "-extfile", "ext.cnf"});
}

TEST_F(TxcliPublishTest, ATlsFailureSaysWhetherTheHostNameOrTheCaWasRefused) {
    test::ScratchDir tls;
    const QString dir = QString::fromStdString(tls.Path().string());
    ASSERT_TRUE(MakeCertificates(dir));
    test::ScratchDir brokerDir;
    testing::BrokerProcess secure(brokerDir.Path().string(),
                                  QString("cafile %1/ca.pem\ncertfile %1/broker.pem\nkeyfile %1/broker.key\n").arg(dir));
    ASSERT_TRUE(secure.Running());
    StartSim({"addr=1,model=B"});
    struct Case {
        const char* Host;
        const char* CaFile;
        std::string Said;
    };
    for (const Case& c : {Case{"127.0.0.1", "ca.pem", "TLS: the broker's certificate is not made out to the host name 127.0.0.1"},
                          Case{"localhost", "other.pem", "TLS: the broker's certificate is not signed by a CA of cafile/capath"},
                          Case{"localhost", "ca.pem", "connected to the broker at localhost"}}) {
        const std::string conf = tls.File("publish.conf");
        test::ScratchDir::Write(conf, "cafile = " + tls.File(c.CaFile) + "\n");
        QProcess publisher;
        publisher.start(QStringLiteral(TXCLI_PATH),
                        {"publish", "--config", QString::fromStdString(conf), "--port",
                         QString::fromStdString(sim_->DevicePath()), "--broker", QString("%1:%2").arg(c.Host).arg(secure.Port()),
                         "--prefix", kPrefix, "--address", "1"});
        std::string said;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            said += publisher.readAllStandardError().toStdString();
            return said.find(c.Said) != std::string::npos;
        }, 10000)) << c.Host << " " << c.CaFile << ": " << said;
        publisher.terminate();
        publisher.waitForFinished(5000);
    }
}

}  // namespace
}  // namespace tx
