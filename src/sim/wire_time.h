#pragma once
// How long frames take on a real serial line, so that a simulated bus can answer no faster than one: a
// character is a start bit, the data bits, the parity bit if any and the stop bits, sent at the baud rate.
// An answer begins once the request has crossed the line and the controller's delay has passed, and its
// bytes then arrive as fast as the line carries them, in chunks of about kPaceChunkMs.
#include <cstdint>
#include <vector>

#include "sim/frame_scanner.h"
#include "sim/line_settings.h"

namespace tx::sim {

inline constexpr int kPaceChunkMs = 5;

int CharacterBits(const LineSettings& line);

// Microseconds that bytes characters of characterBits bits take at baudRate (rounded up).
std::int64_t WireTimeUs(int baudRate, int characterBits, int bytes);

// The length on the line of a scanned request: ':', hexadecimal pairs with the LRC, CR LF; or the RTU bytes
// with the CRC.
int WireLength(const ScannedFrame& frame);

struct PacedChunk {
    std::int64_t AtUs = 0;  // after the request's last byte was handed to the line
    int Bytes = 0;          // how many answer bytes have arrived by then, counted from the first
};

// When each part of an answer has arrived. The request went out at 0; the last chunk holds every byte.
std::vector<PacedChunk> PaceAnswer(int baudRate, int characterBits, int requestBytes, int delayMs, int answerBytes);

}  // namespace tx::sim
