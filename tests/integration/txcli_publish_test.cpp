// txcli publish against a real mosquitto and txsim at the wire's pace: what it publishes agrees with txcli
// monitor, a controller that falls silent and the publisher's own death are told, writes reach only the
// controllers they are allowed to, and a broker that is away for a while loses nothing.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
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
    void StartPublisher(std::vector<std::string> extra) {
        QStringList args{"publish", "--port", QString::fromStdString(sim_->DevicePath()), "--broker",
                         QString("127.0.0.1:%1").arg(broker_->Port()), "--prefix", kPrefix, "--every", "1"};
        for (const std::string& a : extra) args << QString::fromStdString(a);
        publisher_.start(QStringLiteral(TXCLI_PATH), args);
        ASSERT_TRUE(publisher_.waitForStarted(5000));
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

    // A set value for the allowed address is written and its end published; one elsewhere, or one that is no
    // number, changes nothing.
    probe.Publish(Topic("1/sv/set"), "111.1");
    probe.Publish(Topic("2/sv/set"), "abc");
    probe.Publish(Topic("2/sv/set"), "123.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.On(Topic("2/sv/result")).size() >= 2; }, 20000));
    const QJsonObject refused = Json(probe.On(Topic("2/sv/result"))[0]);
    EXPECT_FALSE(refused["ok"].toBool());
    EXPECT_EQ(refused["reason"].toString(), "not a number");
    const QJsonObject written = Json(probe.On(Topic("2/sv/result"))[1]);
    EXPECT_TRUE(written["ok"].toBool()) << written["reason"].toString().toStdString();
    EXPECT_EQ(written["request"].toString(), "123.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return States(probe, 2).back()["sv"].toString() == "123.4"; }, 10000));
    EXPECT_TRUE(probe.On(Topic("1/sv/result")).empty());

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
        EXPECT_NEAR(last["pv"].toString().toDouble(), std::stod(seen[1]), 0.15) << address;
        EXPECT_EQ(last["sv"].toString().toStdString(), seen[2]) << address;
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
    EXPECT_TRUE(probe->On(Topic("2/sv/result")).empty());
    for (const QJsonObject& s : States(*probe, 2)) EXPECT_EQ(s["sv"].toString(), "100.0");
    probe.reset();
}

}  // namespace
}  // namespace tx
