#include "app/demo_bus.h"

#include <array>

namespace tx {

std::unique_ptr<sim::PtyServer> StartDemoBus(std::uint16_t unlockCode, std::string& error) {
    constexpr std::array<const char*, 3> kDevices = {"addr=1,model=B,delay=3", "addr=2,model=C,delay=4",
                                                     "addr=3,model=A,delay=5"};
    std::vector<sim::DeviceSpec> devices;
    for (const char* text : kDevices) {
        sim::DeviceSpec spec;
        if (!sim::ParseDeviceSpec(text, spec, error)) return nullptr;
        devices.push_back(spec);
    }
    auto server = std::make_unique<sim::PtyServer>(devices, unlockCode);
    if (!server->Start(error)) return nullptr;
    return server;
}

}  // namespace tx
