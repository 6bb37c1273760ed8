#pragma once
// The monitor engine on a scripted port and a manual clock, answered by a bus of simulated controllers
// (or by hand). Requests on the wire are described as short texts:
//   "@1 id"            identification read of address 1
//   "@1 r4700x4"       read of 4 registers from 0x4700
//   "@1 w4701=1234"    write of 1234 to 0x4701 (value in decimal)
//   "@0 w..."          broadcast
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "device/access_registers.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/monitor_engine.h"
#include "support/recording_monitor_view.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"

namespace tx::testing {

inline Bytes Frame(bool rtu, int address, int function, int reg, int value) {
    std::uint8_t buffer[kRequestBufferSize];
    const int length = BuildRequest(rtu, address, function, reg, value, buffer);
    return Bytes(buffer, buffer + length);
}

// An answer frame from `address` carrying `pdu` (function and data), with its LRC or CRC.
inline Bytes AnswerFrame(bool rtu, int address, const Bytes& pdu) {
    sim::LineSettings line;
    line.Address = address;
    line.IsRtu = rtu;
    return sim::FrameAnswer(line, pdu);
}

// A read answer with the given registers.
inline Bytes ReadAnswer(bool rtu, int address, const std::vector<int>& words, int function = 3) {
    Bytes pdu = {static_cast<std::uint8_t>(function), static_cast<std::uint8_t>(2 * words.size())};
    for (int w : words) {
        pdu.push_back(static_cast<std::uint8_t>(w >> 8));
        pdu.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return AnswerFrame(rtu, address, pdu);
}

// The six request bytes of a frame as sent (ASCII decoded); empty when it is not a whole request.
inline Bytes RequestFields(const Bytes& frame, bool rtu) {
    if (rtu) return frame.size() == 8 ? Bytes(frame.begin(), frame.begin() + 6) : Bytes{};
    Bytes decoded(frame.size());
    const int n = DecodeAsciiAnswer(frame.data(), static_cast<int>(frame.size()), decoded.data(),
                                    static_cast<int>(decoded.size()));
    return n == 7 ? Bytes(decoded.begin(), decoded.begin() + 6) : Bytes{};
}

inline std::string Describe(const Bytes& frame, bool rtu) {
    const Bytes f = RequestFields(frame, rtu);
    if (f.empty()) return "?";
    const int reg = f[2] * 256 + f[3];
    const int value = f[4] * 256 + f[5];
    char text[48];
    if (f[1] == kFunctionIdentify) {
        std::snprintf(text, sizeof text, "@%d id", f[0]);
    } else if (f[1] == kFunctionRead) {
        std::snprintf(text, sizeof text, "@%d r%04Xx%d", f[0], reg, value);
    } else {
        std::snprintf(text, sizeof text, "@%d w%04X=%d", f[0], reg, value);
    }
    return text;
}

// The editors' side for tests: a transfer client serving a download of the given items (or the ramp/soak
// write of register 0x4767 + k with value k), recording the stream bytes, the items written, every request
// end and the parameter blocks handed over.
class TestHooks : public EditorHooks, public TransferClient, public RequestListener {
public:
    struct Write {
        int Register = 0;
        int Value = 0;
        bool Unlock = false;
    };
    std::vector<Write> DownloadItems;
    bool RampItems = false;
    std::vector<int> UploadOffsets;
    std::vector<int> RampOffsets;
    int ItemsWritten = 0;
    int ParameterBlocks = 0;
    std::vector<std::pair<RequestOwner, RequestEnding>> Ends;

    void StreamByte(bool ramp, int offset, int /*content*/) override {
        (ramp ? RampOffsets : UploadOffsets).push_back(offset);
    }
    int ItemCount(ModelCode /*model*/) override {
        return RampItems ? kRampWriteItems : static_cast<int>(DownloadItems.size());
    }
    TransferItem Item(int index) override {
        if (RampItems) return TransferItem{0x4767 + index, index, false};
        const Write& item = DownloadItems.at(static_cast<std::size_t>(index));
        return TransferItem{item.Register, item.Value, item.Unlock};
    }
    int NextItem(int index) override {
        ++ItemsWritten;
        return index + 1;
    }
    void RequestEnded(RequestOwner owner, const RequestEnding& ending) override { Ends.emplace_back(owner, ending); }
    bool DecodeParameterBlock(const ParameterBlockAnswer&, DeviceSlot&) override {
        ++ParameterBlocks;
        return false;
    }
};

class EngineTest : public ::testing::Test {
protected:
    // Line settings of the monitor and the simulated controllers on the bus (txsim device specs; their
    // framing and baud rate are taken from the monitor's unless a spec gives its own).
    void Start(bool rtu, const std::vector<std::string>& devices = {}, int baud = 9600) {
        rtu_ = rtu;
        app_.CommSettings.PortNumber = 3;
        app_.CommSettings.BaudRate = baud;
        app_.CommSettings.IsRtu = rtu;
        app_.CommSettings.DataBits = rtu ? 8 : 7;
        app_.CommSettings.ParityCode = rtu ? 0 : 1;
        std::vector<sim::DeviceSpec> specs;
        for (const std::string& text : devices) {
            const std::string full =
                std::string(rtu ? "framing=rtu," : "framing=ascii,") + "baud=" + std::to_string(baud) + "," + text;
            sim::DeviceSpec spec;
            std::string error;
            EXPECT_TRUE(sim::ParseDeviceSpec(full, spec, error)) << error;
            specs.push_back(spec);
        }
        bus_ = std::make_unique<sim::SimBus>(specs, app_.Config.UnlockCode, clock_);
        port_.SetResponder([this](const Bytes& request) { return Respond(request); });
        engine_ = std::make_unique<MonitorEngine>(port_, clock_, app_, view_);
        engine_->SetEditorHooks(&hooks_);
        engine_->SetTransactionObserver([this](const TransactionReport& o) { outcomes_.push_back(o); });
        engine_->ResetMonitor();
    }

    // Switches a slot on with its spin edit at `address`.
    void Connect(int slot, int address) {
        view_.Addresses[static_cast<std::size_t>(slot)] = address;
        engine_->ToggleSlot(slot);
    }

    // What the other side answers to a request: the override when one is set, else the bus (nothing while
    // silent). Time passes as on a real line, so the controllers' process moves on.
    Bytes Respond(const Bytes& request) {
        clock_.Advance(5);
        if (override_) {
            if (std::optional<Bytes> answer = override_(request)) return *answer;
        }
        if (silent_) return {};
        Bytes all;
        for (const sim::SimAnswer& a :
             bus_->Feed(request.data(), static_cast<int>(request.size()), app_.CommSettings.BaudRate)) {
            all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
        }
        return all;
    }

    // Lets `count` transactions end (answer or time-out), one port event at a time, and returns the
    // requests of those transactions: the one outstanding now and the ones sent after it.
    std::vector<std::string> Transact(int count) {
        // A request held while the line settles is not on the wire yet.
        const bool onTheWire = Waiting() && !engine_->Link().Holding();
        const std::size_t first = port_.SentBlocks().size() - (onTheWire ? 1 : 0);
        const std::size_t target = outcomes_.size() + static_cast<std::size_t>(count);
        while (outcomes_.size() < target && port_.Step()) {
        }
        std::vector<std::string> out;
        for (std::size_t i = first; i < port_.SentBlocks().size() && out.size() < static_cast<std::size_t>(count); ++i) {
            out.push_back(Describe(port_.SentBlocks()[i], rtu_));
        }
        return out;
    }

    // Requests of the editors, through the engine's request interface, told to hooks_.
    bool QueueWrite(int reg, int value, bool unlock = false, RequestOwner owner = RequestOwner::Panel,
                    bool levelKey = false) {
        return engine_->QueueWrite(State().SelectedSlot, owner, WriteRequest{reg, value, unlock, levelKey}, &hooks_);
    }
    bool StartTransfer(TransferKind kind, RequestOwner owner = RequestOwner::ParameterTransfer) {
        return engine_->StartTransfer(owner, kind, hooks_, &hooks_);
    }

    std::string LastSent() const { return Describe(port_.LastSent(), rtu_); }
    bool Waiting() const { return engine_->State().WaitingForAnswer; }
    MonitorState& State() { return engine_->State(); }
    DeviceSlot& Slot(int slot) { return SlotAt(engine_->State(), slot); }

    // Delivers bytes to the outstanding request (none of the responder's answer is pending then).
    void Deliver(const Bytes& bytes) { port_.Deliver(bytes); }
    // The armed trigger expires: the request's time-out, and when the request then holds the line, the
    // quiet after it too, so that the next request leaves (HoldAfterTimeout leaves it held).
    bool FireTimeout() {
        if (!port_.FireArmedTimer()) return false;
        if (engine_->Link().Holding() && Waiting()) port_.FireArmedTimer();
        return true;
    }
    bool HoldAfterTimeout() { return port_.FireArmedTimer(); }

    bool rtu_ = false;
    ScriptedComPort port_;
    ManualClock clock_{1'000'000};
    AppState app_;
    RecordingMonitorView view_;
    std::unique_ptr<sim::SimBus> bus_;
    std::unique_ptr<MonitorEngine> engine_;
    TestHooks hooks_;
    std::vector<TransactionReport> outcomes_;
    bool silent_ = false;
    std::function<std::optional<Bytes>(const Bytes&)> override_;
};

}  // namespace tx::testing
