#pragma once
// Whether received bytes can be the answer to a request, judged by what any of our requests' answers
// carries: the request's address, its function (or that function's exception), the length the request
// calls for and a check field that holds. A read's answer must carry two bytes per register asked; a
// write's answer echoes the request. Serial Modbus carries no transaction number, so two requests of the
// same shape get answers that fit both: the link keeps such requests apart by time (serial_link.h).
#include <cstdint>

namespace tx {

// The bus address a request frame names (ASCII or RTU), or -1 when the frame is too short to say.
int RequestAddress(bool isRtu, const std::uint8_t* request, int length);

// The answer is a whole frame: ASCII from ':' to LF, RTU from the address to the CRC.
bool AnswerFits(bool isRtu, const std::uint8_t* request, int requestLength, const std::uint8_t* answer,
                int answerLength);

// The answer lengths that may fit this request in RTU: its normal answer and an exception answer.
int RtuAnswerLength(const std::uint8_t* request, int length);
inline constexpr int kRtuExceptionLength = 5;

}  // namespace tx
