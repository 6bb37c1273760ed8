/*
 * Turns raw line bytes into controller answers. Feed runs the bytes through both the ASCII and the
 * RTU scanner under one lock. Dispatch hands each frame found to every controller whose framing,
 * baud rate and address fit, and frames each reply with the settings that controller had before
 * handling it. A reply can ask for its line settings to be copied, with rising addresses, onto the
 * controllers after it. The peek and poke helpers go through WithController, which takes the same
 * lock and first moves the controller on to the clock's time.
 */
#include "sim/sim_bus.h"

#include <algorithm>

#include "link/frame_codec.h"
#include "sim/wire_time.h"

namespace tx::sim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Upper-case hex pair, high nibble first: 0x3A becomes '3' then 'A'.
void PutHex(std::vector<std::uint8_t>& out, std::uint8_t byte) {
    out.push_back(static_cast<std::uint8_t>(kHexDigits[byte >> 4]));
    out.push_back(static_cast<std::uint8_t>(kHexDigits[byte & 0x0F]));
}

}  // namespace

std::vector<std::uint8_t> FrameAnswer(const LineSettings& line, const std::vector<std::uint8_t>& pdu) {
    const auto address = static_cast<std::uint8_t>(line.Address);
    if (line.IsRtu) {
        // One slot in front of the pdu holds the address. The CRC covers address and pdu and is
        // appended low byte first.
        std::vector<std::uint8_t> out(pdu.size() + 1);
        out[0] = address;
        std::copy(pdu.begin(), pdu.end(), out.begin() + 1);
        const std::uint16_t crc = Crc16(out.data(), static_cast<int>(out.size()));
        out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        out.push_back(static_cast<std::uint8_t>(crc >> 8));
        return out;
    }
    std::vector<std::uint8_t> out;
    // One ':', two address digits, two digits per pdu byte, two LRC digits, then CR and LF.
    out.reserve(2 * pdu.size() + 7);
    out.push_back(':');
    PutHex(out, address);
    for (std::uint8_t byte : pdu) PutHex(out, byte);
    // The LRC comes from the text built so far, which begins with ':' and the address digits.
    PutHex(out, LrcOfHexText(out.data(), static_cast<int>(out.size())));
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

SimBus::SimBus(const std::vector<DeviceSpec>& devices, std::uint16_t unlockCode, const Clock& clock)
    : clock_(clock) {
    // Every controller starts from the same clock reading.
    const std::int64_t now = clock_.NowMs();
    controllers_.reserve(devices.size());
    for (const DeviceSpec& spec : devices) controllers_.emplace_back(spec, unlockCode, now);
}

std::vector<SimAnswer> SimBus::Feed(const std::uint8_t* bytes, int count, int baudRate) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t now = clock_.NowMs();
    std::vector<ScannedFrame> frames;
    // Both scanners see every byte, and the RTU one also gets the time. ASCII frames found in one
    // call are dispatched before RTU ones.
    for (int i = 0; i < count; ++i) ascii_.Push(bytes[i], frames);
    rtu_.Push(bytes, count, now, frames);
    std::vector<SimAnswer> answers;
    for (const ScannedFrame& frame : frames) Dispatch(frame, baudRate, now, answers);
    return answers;
}

void SimBus::Dispatch(const ScannedFrame& frame, int baudRate, std::int64_t nowMs, std::vector<SimAnswer>& answers) {
    // A frame needs at least an address and a function code.
    if (frame.Count < 2) return;
    const int address = frame.Bytes[0];
    const bool broadcast = address == 0;
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        ControllerModel& controller = controllers_[i];
        const LineSettings before = controller.Line();
        // Framing and baud rate must match even for a broadcast. Address 0 skips only the address
        // check and TakesTurn.
        if (before.IsRtu != frame.IsRtu || before.BaudRate != baudRate) continue;
        if (!broadcast && before.Address != address) continue;
        if (!broadcast && !controller.TakesTurn()) continue;  // a line that fails on purpose
        // The data after address and function code goes in with its count, so a 6-byte frame hands
        // over 4 bytes.
        const ControllerReply reply = controller.Handle(frame.Bytes[1], frame.Bytes.data() + 2, frame.Count - 2,
                                                        broadcast, nowMs);
        // The answer goes out with the settings the request came in with; new ones apply after it.
        if (reply.Answer) {
            answers.push_back(
                {FrameAnswer(before, reply.Pdu), controller.DelayMs(), WireLength(frame), CharacterBits(before), before.IsRtu});
        }
        if (reply.SyncFollowing) SyncFollowing(i);
    }
}

void SimBus::SyncFollowing(std::size_t leader) {
    const LineSettings base = controllers_[leader].Line();
    for (std::size_t j = leader + 1; j < controllers_.size(); ++j) {
        LineSettings line = base;
        // Each follower gets the leader's address plus its distance, capped at kMaxAddress. With
        // the leader at 5, the second controller after it gets 7.
        line.Address = std::min(base.Address + static_cast<int>(j - leader), kMaxAddress);
        controllers_[j].SetLine(line);
    }
}

int SimBus::ControllerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(controllers_.size());
}

std::optional<std::uint16_t> SimBus::Peek(int index, std::uint16_t reg) {
    return WithController(index, [reg](ControllerModel& c) { return c.Peek(reg); });
}

bool SimBus::Poke(int index, std::uint16_t reg, std::uint16_t value) {
    return WithController(index, [reg, value](ControllerModel& c) { return c.Poke(reg, value); });
}

void SimBus::SetInputFault(int index, int code) {
    WithController(index, [code](ControllerModel& c) { c.SetInputFault(code); });
}

LineSettings SimBus::Line(int index) {
    return WithController(index, [](ControllerModel& c) { return c.Line(); });
}

}  // namespace tx::sim
