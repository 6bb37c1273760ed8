#include "app/demo_bus.h"

#include <array>
#include <vector>

namespace tx {

namespace {

struct DemoController {
    const char* Spec;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Settings;  // register, value: set before the start
};

// Settings as the operator would have made them at the keypad: set value, output use, alarm.
const std::array<DemoController, 3>& DemoControllers() {
    static const std::array<DemoController, 3> controllers = {{
        // Model B: alarm 1 off.
        {"addr=1,model=B,delay=3,lag=15,noise=1", {{0x4720, 0}}},
        // Model C: output 1 cools, SV 5.0, alarm 1 off.
        {"addr=2,model=C,delay=4,lag=60,noise=4", {{0x471A, 1}, {0x4701, 50}, {0x4720, 0}}},
        // Model A: SV 150.0; alarm 1 absolute high (mode 6) at 50.0.
        {"addr=3,model=A,delay=5,lag=40,noise=2", {{0x4701, 1500}, {0x4715, 6}, {0x4702, 500}}},
    }};
    return controllers;
}

}  // namespace

std::unique_ptr<sim::PtyServer> StartDemoBus(std::uint16_t unlockCode, std::string& error, bool wireTime,
                                             const Clock* clock) {
    std::vector<sim::DeviceSpec> devices;
    for (const DemoController& controller : DemoControllers()) {
        sim::DeviceSpec spec;
        if (!sim::ParseDeviceSpec(controller.Spec, spec, error)) return nullptr;
        devices.push_back(spec);
    }
    auto server = std::make_unique<sim::PtyServer>(devices, unlockCode, std::string(), clock);
    for (std::size_t i = 0; i < DemoControllers().size(); ++i) {
        for (const auto& [reg, value] : DemoControllers()[i].Settings) {
            if (!server->Bus().Poke(static_cast<int>(i), reg, value)) {
                error = "the demo's controller " + std::to_string(i + 1) + " refused a setting";
                return nullptr;
            }
        }
    }
    server->SetWireTime(wireTime);
    if (!server->Start(error)) return nullptr;
    return server;
}

}  // namespace tx
