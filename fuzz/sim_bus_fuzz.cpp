// The simulator's side of the wire: arbitrary bytes (and well-framed requests with arbitrary contents) in
// bursts at arbitrary moments, through the frame scanners to controllers of all three models.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/manual_clock.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"

namespace {

std::vector<tx::sim::DeviceSpec> Devices() {
    std::vector<tx::sim::DeviceSpec> devices;
    for (const char* text : {"addr=1,model=A", "addr=2,model=B,framing=rtu", "addr=3,model=C,keys=7,level=1",
                             "addr=4,model=C,framing=rtu,every=2"}) {
        tx::sim::DeviceSpec spec;
        std::string error;
        if (!tx::sim::ParseDeviceSpec(text, spec, error)) std::abort();
        devices.push_back(spec);
    }
    return devices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<tx::sim::DeviceSpec> devices = Devices();
    tx::ManualClock clock(5000);
    tx::sim::SimBus bus(devices, 0x5AA5, clock);
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const std::size_t count = std::min<std::size_t>((op & 0x1F) + 1u, size - at);
        clock.Advance((op >> 5) * 7);
        const int baud = (op & 0x80) != 0 && (op & 0x40) != 0 ? 19200 : 9600;
        if ((op & 0x60) == 0x60) {
            // A request framed as a master would, addressed and checked: reaches the controllers' handlers.
            if (count < 2) break;
            tx::sim::LineSettings line;
            line.IsRtu = (op & 0x80) != 0;
            line.Address = data[at] % 6;
            const std::vector<std::uint8_t> pdu(data + at + 1, data + at + count);
            const std::vector<std::uint8_t> frame = tx::sim::FrameAnswer(line, pdu);
            for (const tx::sim::SimAnswer& answer : bus.Feed(frame.data(), static_cast<int>(frame.size()), 9600)) {
                if (answer.Bytes.empty() || answer.Bytes.size() > 600) std::abort();
            }
        } else {
            (void)bus.Feed(data + at, static_cast<int>(count), baud);
        }
        at += count;
    }
    for (int i = 0; i < bus.ControllerCount(); ++i) (void)bus.Peek(i, 0x4700);
    return 0;
}
