#include "app/demo_bus.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

#include "core/app_config.h"
#include "core/app_state.h"
#include "link/frame_codec.h"
#include "link/qt/qt_com_port.h"
#include "link/serial_link.h"
#include "link/steady_clock.h"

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
    SerialLink link(port, clock, LinkTool::ProtocolDialog, &state.PortOwner);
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

}  // namespace
}  // namespace tx
