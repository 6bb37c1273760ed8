/*
 * Wires the monitor engine, the slot view and the broker connection into the publish loop. Each
 * transaction report updates every watched slot's online flag, and when passes_.Take accepts the
 * report, it publishes the due states and any changed discovery. A set value from the broker goes
 * through Message, is checked, and reaches the engine through the write bridge, whose outcome
 * comes back through Result. A timer that Start starts after every slot is switched on retries
 * slots that are off. Stop and the destructor detach the observer and drop the bridge before the
 * monitor stops.
 */
#include "cli/publisher.h"

#include <QTimer>

#include "core/message_texts.h"
#include "publish/discovery.h"
#include "publish/set_value.h"
#include "publish/state_json.h"

namespace tx::cli {

namespace {
constexpr char kStopped[] = "the publisher stopped";
// A controller that stopped answering is tried again this often: each try holds the line for its
// time-outs, which the controllers that answer must not pay for often.
constexpr int kRetryOffMs = 60000;
}  // namespace

// Members are built in declaration order, so the engine, editor and hooks can take references to
// the members declared before them; the broker and the bridge are made in the body, where their
// callbacks capture this.
Publisher::Publisher(PublishOptions options, Logger log)
    : options_(std::move(options)),
      log_(std::move(log)),
      topics_(options_.Prefix),
      schedule_(static_cast<std::int64_t>(options_.EverySeconds) * 1000, options_.Deadband),
      port_(nullptr),
      view_([&] {
          // Slots beyond the watched addresses get address 1: with {5, 7} the view sees {5, 7, 1,
          // 1}, and only the first two slots are ever toggled by Start and Reconnect.
          std::array<int, kSlotCount> addresses{1, 1, 1, 1};
          for (std::size_t i = 0; i < options_.Addresses.size() && i < addresses.size(); ++i) {
              addresses[i] = options_.Addresses[i];
          }
          return addresses;
      }()),
      engine_(port_, clock_, app_, view_),
      editor_(engine_, engine_.State(), view_),
      hooks_(editor_),
      passes_(view_, static_cast<int>(options_.Addresses.size())) {
    app_.CommSettings = options_.Port.Settings;
    app_.Config.Echo = options_.Port.Echo;
    port_.SetDevicePath(options_.Port.Path);
    engine_.SetEditorHooks(&hooks_);
    // The one write it makes is a set value from the broker (for an address allowed), which the bridge
    // queues as the panel would.
    engine_.WatchOnly({RequestOwner::Panel});

    MqttConnection::Settings broker = options_.Broker;
    broker.OnlineTopic = topics_.BusOnline();
    // Every watched address is listened to, so that a set value where writes are not allowed is answered.
    for (const int address : options_.Addresses) broker.Subscriptions.push_back(topics_.SvSet(address));
    broker_ = std::make_unique<MqttConnection>(
        std::move(broker),
        [this](const std::string& topic, const std::string& payload, bool retained) { Message(topic, payload, retained); },
        log_);
    writes_ = std::make_unique<SvWriteBridge>(
        engine_, editor_, view_, [this](int address, const std::string& request, bool ok, const std::string& reason) {
            Result(address, request, ok, reason);
        });
    engine_.SetTransactionObserver([this](const TransactionReport& report) { Transaction(report); });
    reconnectSlots_.setInterval(kRetryOffMs);
    QObject::connect(&reconnectSlots_, &QTimer::timeout, [this] { Reconnect(); });
}

// This is the same order as Stop: once the observer is empty and the bridge is gone, no report can
// reach Transaction or the bridge while the monitor stops.
Publisher::~Publisher() {
    engine_.SetTransactionObserver({});
    writes_.reset();
    engine_.StopMonitor();
}

std::int64_t Publisher::WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds since construction on the steady clock, so that the state schedule does not follow
// changes to the wall clock.
std::int64_t Publisher::SteadyMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

// The broker is started first, then the watched slots are toggled on in order; the first port
// error ends Start with its text, leaving the later slots off and the retry timer stopped.
std::string Publisher::Start() {
    broker_->Start();
    engine_.ResetMonitor();
    for (std::size_t slot = 0; slot < options_.Addresses.size(); ++slot) {
        engine_.ToggleSlot(static_cast<int>(slot));
        if (!view_.PortError().empty()) return view_.PortError();
    }
    reconnectSlots_.start();
    return {};
}

// Each watched address is flagged offline, retained, with kStopped before Close, so the flags are
// among what Close(waitMs) waits on.
void Publisher::Stop(int waitMs) {
    reconnectSlots_.stop();
    engine_.SetTransactionObserver({});
    writes_.reset();
    engine_.StopMonitor();
    for (std::size_t slot = 0; slot < options_.Addresses.size(); ++slot) {
        broker_->SetFlag({topics_.Online(options_.Addresses[slot]), publish::OnlineJson(false, kStopped, WallMs()), true});
    }
    broker_->Close(waitMs);
}

void Publisher::Send(std::string topic, std::string payload, bool retain) {
    broker_->Send(publish::OutgoingMessage{std::move(topic), std::move(payload), retain});
}

void Publisher::Transaction(const TransactionReport& report) {
    // Requests go to the engine after it has chosen its next one, never from within its report.
    QTimer::singleShot(0, [this, report] {
        if (writes_) writes_->Transaction(report);
    });
    for (std::size_t slot = 0; slot < options_.Addresses.size(); ++slot) PublishOnline(static_cast<int>(slot));
    if (passes_.Take(report, engine_.State())) PublishStates();
}

// onlineShown_ starts at 0, so a slot's first known state is always published; after that, only a
// change between 1 and 2 is.
void Publisher::PublishOnline(int slot) {
    const ConsoleMonitorView::SlotText& text = view_.Slot(slot);
    const bool online = text.On && IsKnownModel(text.Model);
    // A slot that is on but not identified yet says nothing either way.
    if (text.On && !online) return;
    const int shown = online ? 1 : 2;
    int& last = onlineShown_[static_cast<std::size_t>(slot)];
    if (last == shown) return;
    const int address = view_.Address(slot);
    if (online && last == 2) log_("controller " + std::to_string(address) + " back online");
    last = shown;
    std::string reason;
    if (!online) {
        // The reason is the slot's drop text if it has one, else the port error, else the
        // switched-off message.
        reason = !view_.DropText(slot).empty() ? view_.DropText(slot)
                                               : (!view_.PortError().empty() ? view_.PortError() : msg::kEndSwitchedOff);
        schedule_.Forget(address);
        log_("controller " + std::to_string(address) + " offline: " + reason);
    }
    broker_->SetFlag({topics_.Online(address), publish::OnlineJson(online, reason, WallMs()), true});
}

// One steady time stamp serves the whole pass. Discovery is checked before the schedule is asked,
// and each state sent carries its slot's sequence number, which starts at 1.
void Publisher::PublishStates() {
    const std::int64_t now = SteadyMs();
    for (std::size_t slot = 0; slot < options_.Addresses.size(); ++slot) {
        const ConsoleMonitorView::SlotText& text = view_.Slot(static_cast<int>(slot));
        if (!text.On || !IsKnownModel(text.Model)) continue;
        const publish::ControllerState state = view_.StateOf(static_cast<int>(slot), engine_.State());
        Discover(slot, state);
        if (!schedule_.Due(state, now)) continue;
        Send(topics_.State(state.Address), publish::StateJson(state, WallMs(), ++seq_[slot]), options_.RetainState);
    }
}

// Discovery is compared as the concatenation of every topic and payload, so it is resent only when
// any of them changes.
void Publisher::Discover(std::size_t slot, const publish::ControllerState& state) {
    if (options_.DiscoveryPrefix.empty()) return;
    const bool writable = options_.WritesAllowed.count(state.Address) != 0;
    std::vector<publish::OutgoingMessage> messages =
        publish::DiscoveryMessages(options_.DiscoveryPrefix, topics_, state, writable);
    std::string all;
    for (const publish::OutgoingMessage& m : messages) all += m.Topic + m.Payload;
    if (discovered_[slot] == all) return;
    discovered_[slot] = all;
    for (publish::OutgoingMessage& m : messages) broker_->SetFlag(std::move(m));
}

// For each watched slot that is off, it toggles the slot on, logs a port error only when it
// differs from the last one, then publishes the flag, which stays silent while the slot is on but
// unidentified.
void Publisher::Reconnect() {
    for (std::size_t slot = 0; slot < options_.Addresses.size(); ++slot) {
        const int s = static_cast<int>(slot);
        if (view_.Slot(s).On) continue;
        engine_.ToggleSlot(s);
        if (!view_.PortError().empty() && view_.PortError() != portError_) log_(view_.PortError());
        portError_ = view_.PortError();
        PublishOnline(s);
    }
}

void Publisher::Message(const std::string& topic, const std::string& payload, bool retained) {
    const std::optional<int> address = topics_.SvSetAddress(topic);
    if (!address || !writes_) return;
    // A set value the broker kept from before is no operator's wish now: acting on it would write it again
    // at every start and reconnection.
    if (retained) {
        // insert(...).second is true only the first time a topic is seen, so each retained topic
        // is logged once.
        if (retainedSaid_.insert(topic).second) {
            const std::string shown = publish::Printable(topic, 256);
            log_("a retained set value on " + shown + " is ignored (clear it: mosquitto_pub -r -n -t " + shown + ")");
        }
        return;
    }
    // Every watched address is subscribed, so a refused one still gets a result with its reason.
    if (options_.WritesAllowed.count(*address) == 0) {
        return Result(*address, publish::Printable(payload), false,
                      "writes to address " + std::to_string(*address) + " are not allowed (--allow-writes)");
    }
    const publish::SetValueCheck check = publish::CheckSetValue(payload);
    if (!check.Ok) return Result(*address, publish::Printable(payload), false, check.Reason);
    writes_->Request(*address, payload);
}

void Publisher::Result(int address, const std::string& request, bool ok, const std::string& reason) {
    log_("set value " + request + " for " + std::to_string(address) + ": " + (ok ? "written" : reason));
    Send(topics_.SvResult(address), publish::WriteResultJson(request, ok, reason, WallMs()), false);
}

}  // namespace tx::cli
