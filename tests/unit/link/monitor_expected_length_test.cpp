/*
 * Checks MonitorExpectedLength, the answer length in bytes the monitor waits for, by function and
 * value, in RTU and ASCII framing.
 */
#include <gtest/gtest.h>

#include "link/frame_codec.h"
#include "link/serial_link.h"
#include "monitor/monitor_link.h"

namespace tx {
namespace {

TEST(MonitorExpectedLength, ReadsWritesAndAnythingElsePerFraming) {
    struct Case {
        int Function;
        int Value;
        int Rtu;
        int Ascii;
    };
    // Read of 2: RTU 3 + 4 data + 2 CRC = 9; ASCII 1 colon + 16 hex + CR LF = 19.
    for (const Case& c : {Case{kFunctionRead, 2, 9, 19}, Case{kFunctionIdentify, 3, 11, 23},
                          Case{kFunctionRead, 8, 21, 43}, Case{kFunctionWrite, 0x1234, 8, 17},
                          Case{kFunctionWriteAlt, 1, 8, 17}, Case{0x77, 3, 3, 5}}) {
        EXPECT_EQ(MonitorExpectedLength(true, c.Function, c.Value), c.Rtu) << c.Function;
        EXPECT_EQ(MonitorExpectedLength(false, c.Function, c.Value), c.Ascii) << c.Function;
    }
}

}  // namespace
}  // namespace tx
