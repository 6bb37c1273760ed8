// The monitor window against simulated controllers: txsim on a pseudo-terminal as COM1, RTU framing, the
// window's own Qt serial port and the real clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

#include "device/format_fixed.h"
#include "integration/txsim_process.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_controls_widget.h"
#include "monitor/qt/monitor_window.h"
#include "monitor/qt/trend_view_widget.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// Ten seconds per wait, enough for real serial exchanges with the simulator on the system clock.
constexpr int kWaitMs = 10000;

// Runs the window against real simulated controllers, polling visible results with qWaitFor.
class MonitorOnTxsimTest : public ::testing::Test {
protected:
    // Starts txsim with one device per spec string, then points COM1 at its pseudo-terminal.
    void Start(const std::vector<std::string>& devices) {
        sim = std::make_unique<testing::TxsimProcess>(devices);
        ASSERT_TRUE(sim->Ok()) << sim->Errors();
        app.Ports[1].DevicePath = sim->DevicePath();
        app.PortPresent[1] = true;
        // RTU framing here matches framing=rtu in each device spec.
        app.CommSettings = CommSettings{.PortNumber = 1, .BaudRate = 9600, .DataBits = 8, .ParityCode = 1,
                                        .StopBits = 1, .IsRtu = true};
        // The port resolves a port number to its device path through app.Ports. A number outside 0
        // to kPortCount − 1 gives an empty path.
        auto port = std::make_unique<QtComPort>([this](int number) {
            return number >= 0 && number < kPortCount ? app.Ports[static_cast<std::size_t>(number)].DevicePath
                                                      : std::string();
        });
        // The window is built at the 808 design width and shown at once, so its real timers and
        // serial port run.
        window = std::make_unique<TPMonitor>(MonitorWindowParts{app, prompter, clock, std::move(port), 808, {}});
        window->show();
    }

    template <typename T>
    T* Find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString Text(const QString& name) const {
        if (auto* edit = window->findChild<QLineEdit*>(name)) return edit->text();
        return Find<QLabel>(name)->text();
    }
    // Buttons are numbered from slot 0, so RunBt0 is the first slot.
    QPushButton* RunBt(int slot) const { return Find<QPushButton>(QStringLiteral("RunBt%1").arg(slot)); }
    const DeviceSlot& Slot(int slot) { return SlotAt(window->Engine().State(), slot); }
    // The slot's PV field shows what its last PV answer said.
    bool ShowsItsPv(int slot) {
        const DeviceSlot& device = Slot(slot);
        // Requires more than four exchanges and a zero PV status. The PV text must then equal the
        // raw value formatted with the slot's decimal point.
        return device.ExecCount > 4 && device.PvStatus == 0 &&
               Text(QStringLiteral("PV%1").arg(slot)).toStdString() == FormatFixed(device.PvRaw, device.DecimalPoint);
    }

    AppState app;
    test::RecordingPrompter prompter;
    // A real clock, so time-outs and poll intervals pass on their own.
    SystemClock clock;
    std::unique_ptr<testing::TxsimProcess> sim;
    std::unique_ptr<TPMonitor> window;
};

// One model B controller at address 1: identification, live PV, trend, debug counters, then
// release of the port.
TEST_F(MonitorOnTxsimTest, OneControllerLiveWithTrendAndCounters) {
    Start({"addr=1,model=B,framing=rtu"});
    RunBt(0)->click();
    EXPECT_EQ(app.PortOwner, kPortMonitor);
    // Waits until the slot is identified as model B and its field shows its latest PV.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Slot(0).Model == kModelB && ShowsItsPv(0); }, kWaitMs));
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("RunLED0"))->Brush(), colour::kLime);
    // Slot 0 is selected, so the front PV display shows the same text as its row.
    EXPECT_EQ(Text(QStringLiteral("PVDisp")), Text(QStringLiteral("PV0")));
    EXPECT_FALSE(Text(QStringLiteral("SV0")).isEmpty());

    // PV RECORD: three seconds of trend draw a line to the right of the y axis.
    window->RECORD1Click();
    // Three ticks of the trend timer are called directly. The scan then counts white pixels in the
    // two columns just right of the y axis, between the plot's top and bottom; any such pixel
    // means a trace was drawn.
    for (int i = 0; i < 3; ++i) window->Timer1Timer();
    const TrendGeometry& g = window->DrawIme().Trend().Geometry();
    const QImage& chart = window->DrawIme().Image();
    int white = 0;
    for (int x = g.Left + 1; x <= g.Left + 2; ++x) {
        for (int y = g.Top + 1; y < g.Bottom; ++y) white += chart.pixelColor(x, y) == Qt::white ? 1 : 0;
    }
    EXPECT_GT(white, 0);

    // "probe in" shows the counters running; ClrBt0 clears them.
    window->SETTING1Click();
    QTest::mouseDClick(Find<QWidget>(QStringLiteral("FWVersion")), Qt::LeftButton);
    auto* passEdit = Find<QLineEdit>(QStringLiteral("PassEdit"));
    passEdit->setText(QStringLiteral("probe in"));
    QTest::keyClick(passEdit, Qt::Key_Return);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("DebugPL"))->isVisible());
    const int before = Text(QStringLiteral("ExecCnt0")).toInt();
    // The execution count, visible once "probe in" opens the debug panel, must grow by more than
    // three, which shows polling going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(QStringLiteral("ExecCnt0")).toInt() > before + 3; }, kWaitMs));
    // Clearing zeroes both counters and the error line. The count must then rise again, so polling
    // continues after the clear.
    QTest::mousePress(Find<QWidget>(QStringLiteral("ClrBt0")), Qt::LeftButton);
    EXPECT_EQ(Text(QStringLiteral("ExecCnt0")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("ErrCnt0")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("ErrMessage")), QStringLiteral("No Error"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(QStringLiteral("ExecCnt0")).toInt() > 0; }, kWaitMs));

    // Switched off, the slot lets the port go.
    RunBt(0)->click();
    EXPECT_EQ(RunBt(0)->text(), QStringLiteral("Connect"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.PortOwner == kPortFree; }, kWaitMs));
    EXPECT_FALSE(window->Engine().PortOpen());
    // The whole run must end with no prompt for the operator.
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(MonitorOnTxsimTest, ThreeModelsAndTheFrontPanelFollowsTheSelection) {
    // Device 2's input reports "No connect", so the front panel tells the slots apart.
    Start({"addr=1,model=B,framing=rtu", "addr=2,model=C,framing=rtu,fault=3", "addr=3,model=A,framing=rtu"});
    // Addresses are set before connecting, so slots 1 and 2 poll the devices at addresses 2 and 3.
    Find<QSpinBox>(QStringLiteral("ComAddr1"))->setValue(2);
    Find<QSpinBox>(QStringLiteral("ComAddr2"))->setValue(3);
    for (int slot = 0; slot < 3; ++slot) RunBt(slot)->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Device 2 answers as model C but its PV field reads "No connect". That gives the
            // front panel distinct text for slot 1 and for slots 0 and 2.
            return Slot(0).Model == kModelB && Slot(1).Model == kModelC && Slot(2).Model == kModelA &&
                   ShowsItsPv(0) && ShowsItsPv(2) && Text(QStringLiteral("PV1")) == QStringLiteral("No connect");
        },
        kWaitMs));
    // The first slot switched on stays selected, with the yellow pen.
    EXPECT_EQ(window->Engine().State().SelectedSlot, 0);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel0"))->Pen(), colour::kYellow);
    // The address label's tooltip names the identified model of that slot.
    EXPECT_EQ(Find<QWidget>(QStringLiteral("Adr2Lb"))->toolTip(), QStringLiteral("Model A"));

    // Selecting slot 1 moves the yellow pen at once; the front panel follows slot 1 once its next
    // answer arrives.
    QTest::mouseClick(Find<QWidget>(QStringLiteral("Adr1Lb")), Qt::LeftButton);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel1"))->Pen(), colour::kYellow);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel0"))->Pen(), colour::kSilver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(QStringLiteral("PVDisp")) == QStringLiteral("No connect"); },
                                kWaitMs));

    // After selecting slot 2, the front panel must show a real reading, not slot 1's "No connect".
    QTest::mouseClick(Find<QWidget>(QStringLiteral("Adr2Lb")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString front = Text(QStringLiteral("PVDisp"));
            return !front.isEmpty() && front != QStringLiteral("No connect");
        },
        kWaitMs));

    // EXIT -> OK: the window closes once the request in flight has ended, and the port is free.
    window->findChild<QAction*>(QStringLiteral("Close2"))->trigger();
    // Closing waits for the request in flight, so the test polls for both the hidden window and
    // the free port.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible() && app.PortOwner == kPortFree; }, kWaitMs));
}

}  // namespace
}  // namespace tx
