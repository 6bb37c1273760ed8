#pragma once
// txsim's controllers behind a scripted port: each request sent is fed to a simulated bus at the port's
// present baud rate and the answers come back as one burst; an echoing adapter gives back the request
// first. A test may put its own answer in place of the bus's for some requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/scripted_com_port.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"

namespace tx::test {

class SimulatedBus {
public:
    // specs: txsim device specs, e.g. "addr=9,model=B".
    SimulatedBus(ScriptedComPort& port, const Clock& clock, const std::vector<std::string>& specs,
                 std::uint16_t unlockCode) {
        std::vector<sim::DeviceSpec> devices;
        for (const std::string& text : specs) {
            sim::DeviceSpec spec;
            std::string error;
            EXPECT_TRUE(sim::ParseDeviceSpec(text, spec, error)) << text << ": " << error;
            devices.push_back(spec);
        }
        bus_ = std::make_unique<sim::SimBus>(devices, unlockCode, clock);
        port.SetResponder([this, &port](const Bytes& request) { return Answer(request, port.Settings().BaudRate); });
    }

    void SetAdapterEchoes(bool echoes) { echoes_ = echoes; }
    // Called with each request: an answer it returns replaces the bus's (the bus does not see the request).
    void SetOverride(std::function<std::optional<Bytes>(const Bytes&)> override) { override_ = std::move(override); }
    sim::SimBus& Bus() { return *bus_; }

private:
    Bytes Answer(const Bytes& request, int baudRate) {
        Bytes all = echoes_ ? request : Bytes{};
        if (override_) {
            if (std::optional<Bytes> answer = override_(request)) {
                all.insert(all.end(), answer->begin(), answer->end());
                return all;
            }
        }
        for (const sim::SimAnswer& a : bus_->Feed(request.data(), static_cast<int>(request.size()), baudRate)) {
            all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
        }
        return all;
    }

    std::unique_ptr<sim::SimBus> bus_;
    bool echoes_ = false;
    std::function<std::optional<Bytes>(const Bytes&)> override_;
};

}  // namespace tx::test
