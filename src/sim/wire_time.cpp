/*
 * Works out serial line timing: the bits per character, the microseconds a run of characters
 * takes, a request's length on the line, and the times at which a paced answer's bytes have
 * arrived.
 */
#include "sim/wire_time.h"

#include <algorithm>

namespace tx::sim {

int CharacterBits(const LineSettings& line) {
    // 7 data bits, even parity and 1 stop bit give 1+7+1+1 = 10 bits.
    return 1 + line.DataBits + (line.ParityMode == Parity::None ? 0 : 1) + line.StopBits;
}

std::int64_t WireTimeUs(int baudRate, int characterBits, int bytes) {
    if (baudRate <= 0 || bytes <= 0) return 0;
    const std::int64_t bits = std::int64_t{characterBits} * bytes * 1'000'000;
    // Rounds up: one 10-bit byte at 9600 baud is 10,000,000/9600, about 1041.7, so 1042 us.
    return (bits + baudRate - 1) / baudRate;
}

int WireLength(const ScannedFrame& frame) {
    // ASCII sends each byte and the LRC as two hex characters between ':' and CR LF, so a 6-byte
    // frame takes 1+14+2 = 17 characters. RTU adds only the 2 CRC bytes.
    return frame.IsRtu ? frame.Count + 2 : 1 + 2 * (frame.Count + 1) + 2;
}

std::vector<PacedChunk> PaceAnswer(int baudRate, int characterBits, int requestBytes, int delayMs, int answerBytes) {
    std::vector<PacedChunk> chunks;
    if (answerBytes <= 0) return chunks;
    const std::int64_t start = WireTimeUs(baudRate, characterBits, requestBytes) + std::int64_t{delayMs} * 1000;
    if (baudRate <= 0 || characterBits <= 0) return {{start, answerBytes}};
    // Bytes per chunk: as many as the line carries in kPaceChunkMs, at least one.
    const std::int64_t perChunk = std::max<std::int64_t>(
        1, std::int64_t{kPaceChunkMs} * 1000 * baudRate / (std::int64_t{characterBits} * 1'000'000));
    for (std::int64_t sent = 0; sent < answerBytes;) {
        // The last chunk is clipped to answerBytes, so it holds the whole answer.
        sent = std::min<std::int64_t>(sent + perChunk, answerBytes);
        const int bytes = static_cast<int>(sent);
        chunks.push_back({start + WireTimeUs(baudRate, characterBits, bytes), bytes});
    }
    return chunks;
}

}  // namespace tx::sim
