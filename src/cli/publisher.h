#pragma once
// txcli publish: the monitor engine on one line and the broker connection, wired together. It polls the
// watched controllers with the monitor's rules, publishes each controller's state when it changes and at
// least every `every` (or a PV move beyond the deadband), its online flag when it changes (with the
// monitor's reason when it goes off) and, when asked, Home Assistant's discovery. It listens for the set
// values of every watched address: those of the addresses writes are allowed to are checked and written,
// every other one is answered with its reason, and a retained one (left on the broker from before) is
// never acted on. A controller that went off is switched on again once a minute, as an operator would
// press Connect.
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/mqtt_connection.h"
#include "cli/port_options.h"
#include "cli/publish_view.h"
#include "cli/sv_write_bridge.h"
#include "core/app_state.h"
#include "link/qt/device_port.h"
#include "link/steady_clock.h"
#include "monitor/monitor_engine.h"
#include "parameters/parameter_editor.h"
#include "parameters/parameter_hooks.h"
#include "publish/state_schedule.h"
#include "publish/topics.h"

namespace tx::cli {

struct PublishOptions {
    PortOptions Port;
    std::vector<int> Addresses;      // up to four
    std::set<int> WritesAllowed;     // a subset of Addresses
    std::string Prefix;
    int EverySeconds = 10;
    double Deadband = 0;              // a smaller PV move is no change; 0: every move is one
    bool RetainState = false;         // states are published retained
    std::string DiscoveryPrefix;      // Home Assistant's discovery prefix; empty: none
    MqttConnection::Settings Broker;  // host, port, client id, credentials, backlog; topics are filled in here
};

class Publisher {
public:
    using Logger = std::function<void(const std::string& line)>;

    Publisher(PublishOptions options, Logger log);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Opens the port and switches every watched slot on; the port's problem when it cannot be opened.
    std::string Start();
    // Stops polling, says every controller and the bus offline, and waits up to `waitMs` for the broker to
    // take what waits.
    void Stop(int waitMs);

private:
    void Transaction(const TransactionReport& report);
    void PublishOnline(int slot);
    void PublishStates();
    void Reconnect();
    void Message(const std::string& topic, const std::string& payload, bool retained);
    void Result(int address, const std::string& request, bool ok, const std::string& reason);
    void Send(std::string topic, std::string payload, bool retain);
    // Home Assistant's discovery of the slot's controller, when it changed (unit, decimals, model).
    void Discover(std::size_t slot, const publish::ControllerState& state);
    static std::int64_t WallMs();
    std::int64_t SteadyMs() const;

    PublishOptions options_;
    Logger log_;
    publish::Topics topics_;
    publish::StateSchedule schedule_;
    AppState app_;
    SystemClock clock_;
    DevicePort port_;
    PublishMonitorView view_;
    MonitorEngine engine_;
    ParameterEditor editor_;
    ParameterHooks hooks_;
    PassCounter passes_;
    std::unique_ptr<MqttConnection> broker_;
    std::unique_ptr<SvWriteBridge> writes_;
    QTimer reconnectSlots_;
    std::array<int, kSlotCount> onlineShown_{};  // 0 unknown, 1 online, 2 offline: what was last published
    std::array<std::uint64_t, kSlotCount> seq_{};
    std::array<std::string, kSlotCount> discovered_{};  // the discovery last published of each slot
    std::set<std::string> retainedSaid_;  // topics whose retained set value was said to be ignored
    std::string portError_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tx::cli
