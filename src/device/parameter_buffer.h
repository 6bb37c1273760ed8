#pragma once
// The decoded parameters of the selected controller, as the last parameter read left them. Every field is
// a signed 16-bit value; a field that the selected model does not have keeps what it held before.
#include <cstdint>

namespace tx {

struct ParameterBuffer {
    std::int16_t InputType = 0;
    std::int16_t Unit = 0;
    std::int16_t ControlMethod = 0;
    std::int16_t ControlPeriod1 = 0;
    std::int16_t ControlPeriod2 = 0;
    std::int16_t PvOffset = 0;     // tenths
    std::int16_t LockStatus = 0;   // item of the "Lock Status" list
    std::int16_t SystemAlarm = 0;
    std::int16_t Pb = 0;           // tenths
    std::int16_t Ti = 0;
    std::int16_t Td = 0;
    std::int16_t Hysteresis1 = 0;
    std::int16_t Hysteresis2 = 0;
    std::int16_t IOffset = 0;      // tenths on every model
    std::int16_t RangeHigh = 0;
    std::int16_t RangeLow = 0;
    std::int16_t Alarm1Mode = 0;
    std::int16_t Alarm2Mode = 0;
    std::int16_t Alarm3Mode = 0;
    std::int16_t Alarm1Up = 0;
    std::int16_t Alarm1Down = 0;
    std::int16_t Alarm2Up = 0;
    std::int16_t Alarm2Down = 0;
    std::int16_t Alarm3Up = 0;
    std::int16_t Alarm3Down = 0;
    std::int16_t TuneOutHigh = 0;
    std::int16_t TuneOutLow = 0;
    std::int16_t PdOffset = 0;     // tenths on every model
    std::int16_t PCoefficient = 0; // hundredths
    std::int16_t DeadBand = 0;     // tenths
    std::int16_t DecimalPoint = 0; // the device's decimal point setting (model B)
};

// A register word (or any int) as the buffer's signed 16-bit value: two's complement of its low 16 bits.
constexpr std::int16_t BufferWord(int word) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word)); }

}  // namespace tx
