#include "app/demo_bus.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

#include "core/app_config.h"
#include "core/app_state.h"
#include "app/qt/slot_addresses.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/qt/qt_com_port.h"
#include "link/scripted_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "protocol/protocol_link.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// The demo bus as the utility meets it: the real serial port on the pseudo-terminal, the default line
// settings, and the search's probe (read register 0x4701) to each address.
TEST(DemoBus, ControllersAnswerAtAddressesOneToThreeOnly) {
    std::string error;
    std::unique_ptr<sim::PtyServer> bus = StartDemoBus(kDefaultUnlockCode, error);
    ASSERT_TRUE(bus) << error;
    const std::string path = bus->DevicePath();

    AppState state;
    QtComPort port([&path](int number) { return number == kDemoComNumber ? path : std::string(); });
    SystemClock clock;
    SerialLink link(port, clock, ProtocolLinkPolicy(), &state.PortOwner);
    std::optional<LinkResult> answer;
    link.SetAnswerHandler([&answer](const LinkResult& result) { answer = result; });
    CommSettings settings;  // 9600 bit/s, even parity, 7 data bits, 1 stop bit, ASCII
    settings.PortNumber = kDemoComNumber;
    ASSERT_TRUE(link.Open(settings)) << link.ErrorText();

    for (int address = 1; address <= 4; ++address) {
        std::uint8_t frame[kRequestBufferSize];
        const int length = BuildRequest(false, address, 3, 0x4701, 1, frame);
        answer.reset();
        ASSERT_TRUE(link.Send(frame, length, SendOptions{}));
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 3000)) << "address " << address;
        const std::string text = PortAnswerTextOf(*answer, false);
        if (address <= 3) {
            char expected[8];
            std::snprintf(expected, sizeof expected, ":%02X0302", address);
            EXPECT_EQ(text.substr(0, 7), expected) << "address " << address << ": " << text;
        } else {
            EXPECT_EQ(text, "") << "nobody lives at address 4";
        }
    }
    link.Close();
    bus->Stop();
}

// Each demo controller runs a process of its own: controller 1 heats fast, controller 3 more slowly and
// lights its alarm 1 on the way, controller 2 cools below the room with its cooling output on.
TEST(DemoBus, ControllersFollowProcessesOfTheirOwn) {
    ManualClock clock;
    std::string error;
    std::unique_ptr<sim::PtyServer> bus = StartDemoBus(kDefaultUnlockCode, error, true, &clock);
    ASSERT_TRUE(bus) << error;
    const auto word = [&bus](int controller, std::uint16_t reg) {
        return static_cast<std::int16_t>(bus->Bus().Peek(controller, reg).value_or(0x7FFF));
    };
    const auto share = [&](int controller, double from, double to) {
        return (word(controller, 0x4700) - from) / (to - from);  // of the way from the room to the set value
    };
    constexpr int kAlarm1B = 0x10, kAlarm1A = 0x20;
    EXPECT_EQ(word(2, 0x471C) & kAlarm1A, 0) << "controller 3 starts below its alarm limit";

    clock.Advance(30000);
    EXPECT_GT(share(0, 250, 1000), share(2, 250, 1500) + 0.2) << "controller 1 heats faster";
    EXPECT_GT(share(1, 250, 50), 0.2);
    EXPECT_GT(word(1, 0x4702), 0) << "controller 2's output 1 cools";
    EXPECT_NE(word(2, 0x471C) & kAlarm1A, 0) << "controller 3 has passed 50.0";

    clock.Advance(10 * 60000);
    EXPECT_NEAR(word(0, 0x4700), 1000, 2);
    EXPECT_NEAR(word(1, 0x4700), 50, 5);
    EXPECT_NEAR(word(2, 0x4700), 1500, 3);
    EXPECT_EQ(word(0, 0x4728) & kAlarm1B, 0);
    EXPECT_EQ(word(1, 0x4728) & kAlarm1B, 0);
    EXPECT_NE(word(2, 0x471C) & kAlarm1A, 0);
    bus->Stop();
}

// The demo points the monitor's four slots at its three controllers and at an address where nobody is.
TEST(DemoBus, MonitorSlotsPointAtTheDemoAddresses) {
    AppState state;
    test::RecordingPrompter prompter;
    ManualClock clock;
    TPMonitor monitor(MonitorWindowParts{state, prompter, clock, std::make_unique<ScriptedComPort>(), 808, {}});
    for (int slot = 0; slot < 4; ++slot) ASSERT_EQ(monitor.SlotAddress(slot), 1);
    PresetSlotAddresses(monitor, kDemoSlotAddresses);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(monitor.SlotAddress(slot), slot + 1) << "slot " << slot;
}

}  // namespace
}  // namespace tx
