#pragma once
// A bus of simulated controllers on a manual clock, and requests and answers as bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app_config.h"
#include "link/frame_codec.h"
#include "link/manual_clock.h"
#include "sim/device_description.h"
#include "sim/sim_bus.h"

namespace tx::sim::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Request(bool rtu, int address, int function, int reg, int value) {
    std::uint8_t buffer[kRequestBufferSize];
    const int length = BuildRequest(rtu, address, function, reg, value, buffer);
    return Bytes(buffer, buffer + length);
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The address and PDU of one answer frame after checking its LRC or CRC; empty when it is not one.
inline Bytes Unframe(const Bytes& answer, bool rtu) {
    if (rtu) {
        if (answer.size() < 4) return {};
        const int n = static_cast<int>(answer.size()) - 2;
        const std::uint16_t crc = Crc16(answer.data(), n);
        if (answer[static_cast<std::size_t>(n)] != (crc & 0xFF) || answer[static_cast<std::size_t>(n) + 1] != (crc >> 8)) return {};
        return Bytes(answer.begin(), answer.begin() + n);
    }
    if (answer.size() < 7 || answer[0] != ':' || answer[answer.size() - 2] != '\r' || answer.back() != '\n') return {};
    Bytes decoded(answer.size());
    const int n = DecodeAsciiAnswer(answer.data(), static_cast<int>(answer.size()), decoded.data(),
                                    static_cast<int>(decoded.size()));
    unsigned sum = 0;
    for (int i = 0; i < n; ++i) sum += decoded[static_cast<std::size_t>(i)];
    if (n < 3 || (sum & 0xFF) != 0) return {};
    decoded.resize(static_cast<std::size_t>(n - 1));
    return decoded;
}

class BusTest : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& specs, std::uint16_t unlockCode = kDefaultUnlockCode) {
        std::vector<DeviceSpec> devices;
        for (const std::string& text : specs) {
            DeviceSpec spec;
            std::string error;
            EXPECT_TRUE(ParseDeviceSpec(text, spec, error)) << error;
            devices.push_back(spec);
        }
        bus_ = std::make_unique<SimBus>(devices, unlockCode, clock_);
    }

    // All answer bytes to the given bytes, in order; empty when nobody answers.
    Bytes Send(const Bytes& bytes, int baud = 9600) {
        Bytes all;
        for (const SimAnswer& answer : bus_->Feed(bytes.data(), static_cast<int>(bytes.size()), baud)) {
            all.insert(all.end(), answer.Bytes.begin(), answer.Bytes.end());
        }
        return all;
    }

    // One request; the checked address + PDU of the answer (empty when silent or malformed).
    Bytes Ask(bool rtu, int address, int function, int reg, int value, int baud = 9600) {
        return Unframe(Send(Request(rtu, address, function, reg, value), baud), rtu);
    }
    Bytes Read(int reg, int count = 1, int address = 1) { return Ask(false, address, 3, reg, count); }
    Bytes Write(int reg, int value, int address = 1) { return Ask(false, address, 6, reg, value); }

    // The value of a one-register read, or -1 when the answer is not a good read answer.
    int ReadWord(int reg, int address = 1) {
        const Bytes pdu = Read(reg, 1, address);
        return pdu.size() == 5 && pdu[1] == 3 ? pdu[3] * 256 + pdu[4] : -1;
    }
    // The exception code of the answer, or -1 when it is not an exception answer.
    static int ExceptionOf(const Bytes& pdu) { return pdu.size() == 3 && (pdu[1] & 0x80) != 0 ? pdu[2] : -1; }
    static bool IsEcho(const Bytes& pdu, int reg, int value) {
        return pdu.size() == 6 && pdu[1] == 6 && pdu[2] * 256 + pdu[3] == reg && pdu[4] * 256 + pdu[5] == value;
    }
    bool Unlock(int address = 1, int unlockRegister = 0x472A) {
        return IsEcho(Write(unlockRegister, kDefaultUnlockCode, address), unlockRegister, kDefaultUnlockCode);
    }

    ManualClock clock_;
    std::unique_ptr<SimBus> bus_;
};

}  // namespace tx::sim::testing
