#pragma once
// One simulated controller as given on the command line, e.g.
//   addr=1,model=B,baud=9600,parity=even,data=7,stop=1,framing=ascii,delay=3
// Defaults: model B, 9600 baud, even parity, 7 data bits (8 for RTU), 1 stop bit, ASCII, no delay.
// Further keys: fault=N (the input reports fault N as the PV word 0x80NN), and for model C
// keys=0..7 (level keys enabled), level=1|2|4|8 (security level; always 8 while no key is enabled),
// key1/key2/key3=HHHH (the level keys, default 1111, 2222, 3333). For failing lines: every=N (answers
// only every Nth request addressed to it, the Nth, 2Nth, ...), answers=N (falls silent after N answers).
// The process behind it: lag=SECONDS (how fast PV follows), noise=TENTHS (how far the reading wanders).
// memory=FILE.PAR: the parameter memory starts as the 256 memory bytes of that backup file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/line_settings.h"
#include "sim/process_model.h"

namespace tx::sim {

inline constexpr std::array<std::uint16_t, 3> kDefaultLevelKeys = {0x1111, 0x2222, 0x3333};
inline constexpr int kMaxDelayMs = 5000;

struct DeviceSpec {
    LineSettings Line;
    char Model = 'B';
    int DelayMs = 0;        // answer delay in milliseconds
    int InputFault = 0;     // 0: the input is good
    int KeyEnableBits = 0;  // model C: bits 0-2, keys of levels 1-3 enabled
    int SecurityLevel = 8;  // model C: 8 unlock all, 4 read all/SV/AT, 2 PV/SV, 1 all lock
    std::array<std::uint16_t, 3> LevelKeys = kDefaultLevelKeys;
    int AnswerEvery = 1;  // answers only every Nth request addressed to it
    int AnswerLimit = -1;  // answers this many requests, then stays silent; -1: no limit
    ProcessTraits Process;
    std::optional<std::array<std::uint8_t, 256>> Memory;  // starting parameter memory, from memory=FILE
};

// Parses one --device text; on failure returns false and sets error to a one-line reason naming the text.
bool ParseDeviceSpec(std::string_view text, DeviceSpec& spec, std::string& error);

}  // namespace tx::sim
