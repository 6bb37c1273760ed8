#pragma once
// A bus of simulated controllers: bytes from the line in, request frames found in them, each frame
// handed to the controllers whose framing, baud rate and address match, their answers framed back out.
// All public calls are thread safe, so a test or the demo can look at a controller while a server
// thread feeds the bus.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "link/clock.h"
#include "sim/controller_model.h"
#include "sim/device_description.h"
#include "sim/frame_scanner.h"

namespace tx::sim {

struct SimAnswer {
    std::vector<std::uint8_t> Bytes;
    int DelayMs = 0;           // the controller's answer delay
    int RequestWireBytes = 0;  // the request's length on the line
    int CharacterBits = 10;    // of the answering controller's line settings
    bool IsRtu = false;
};

class SimBus {
public:
    SimBus(const std::vector<DeviceSpec>& devices, std::uint16_t unlockCode, const Clock& clock);

    // Bytes received at the line's baud rate (0 when unknown: nobody listens). A pseudo-terminal shows
    // only the baud rate of the line settings, so data bits, parity and stop bits are not compared.
    std::vector<SimAnswer> Feed(const std::uint8_t* bytes, int count, int baudRate);

    int ControllerCount() const;
    // Runs f on controller index (in the order given) after moving it on to the clock's time.
    template <class F>
    auto WithController(int index, F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        ControllerModel& controller = controllers_.at(static_cast<std::size_t>(index));
        controller.Advance(clock_.NowMs());
        return f(controller);
    }
    std::optional<std::uint16_t> Peek(int index, std::uint16_t reg);
    bool Poke(int index, std::uint16_t reg, std::uint16_t value);
    void SetInputFault(int index, int code);
    LineSettings Line(int index);

private:
    void Dispatch(const ScannedFrame& frame, int baudRate, std::int64_t nowMs, std::vector<SimAnswer>& answers);
    void SyncFollowing(std::size_t leader);

    mutable std::mutex mutex_;
    const Clock& clock_;
    std::vector<ControllerModel> controllers_;
    AsciiScanner ascii_;
    RtuScanner rtu_;
};

// The answer frame of a controller with these settings: address + pdu + CRC, or ':' hex LRC CR LF.
std::vector<std::uint8_t> FrameAnswer(const LineSettings& line, const std::vector<std::uint8_t>& pdu);

}  // namespace tx::sim
