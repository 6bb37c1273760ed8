#include "app/demo_bus.h"

#include <array>
#include <vector>

#include "device/model_code.h"
#include "device/parameter_controls.h"
#include "device/register_map.h"

namespace tx {

namespace {

struct DemoController {
    const char* Spec;
    ModelCode Model;  // the model of Spec, whose registers the settings go to
    std::vector<std::pair<Control, std::uint16_t>> Settings;  // parameter, raw value: set before the start
};

// Settings as the operator would have made them at the keypad: set value, output use, alarm.
const std::array<DemoController, 3>& DemoControllers() {
    static const std::array<DemoController, 3> controllers = {{
        // Model B: alarm 1 off.
        {"addr=1,model=B,delay=3,lag=15,noise=1", kModelB, {{Control::ALM1Mode, 0}}},
        // Model C: output 1 cools, SV 5.0, alarm 1 off.
        {"addr=2,model=C,delay=4,lag=60,noise=4", kModelC,
         {{Control::Out1Sel, 1}, {Control::SV, 50}, {Control::ALM1Mode, 0}}},
        // Model A: SV 150.0; alarm 1 absolute high (mode 6) at 50.0.
        {"addr=3,model=A,delay=5,lag=40,noise=2", kModelA,
         {{Control::SV, 1500}, {Control::ALM1Mode, 6}, {Control::UpLimit1, 500}}},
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
        const DemoController& controller = DemoControllers()[i];
        for (const auto& [control, value] : controller.Settings) {
            const auto reg = ReadRegisterOf(control, controller.Model);
            if (!reg || !server->Bus().Poke(static_cast<int>(i), static_cast<std::uint16_t>(*reg), value)) {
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
