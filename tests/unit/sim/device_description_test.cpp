/*
 * Tests ParseDeviceSpec, which turns a comma-separated key=value text into a DeviceSpec or a
 * one-line error, together with loading a parameter file as a controller's starting memory and the
 * packing of line settings into one register word. The spec tests check explicit values, the
 * defaults that fill every key left out, and that each refusal quotes the text and gives the
 * reason. The memory test builds a parameter image, writes it to a scratch file and reads it back
 * through a ControllerModel.
 */
#include <gtest/gtest.h>

#include "core/app_config.h"
#include "device/parameter_file.h"
#include "sim/controller_model.h"
#include "sim/device_description.h"
#include "support/scratch_dir.h"

namespace tx::sim {
namespace {

TEST(DeviceSpec, FullSpecAndDefaults) {
    DeviceSpec spec;
    std::string error;
    // Every line key is given here, so each field must come back exactly as written.
    ASSERT_TRUE(ParseDeviceSpec("addr=1,model=C,baud=19200,parity=none,data=8,stop=2,framing=rtu,delay=3", spec, error));
    EXPECT_EQ(spec.Line.Address, 1);
    EXPECT_EQ(spec.Model, 'C');
    EXPECT_EQ(spec.Line.BaudRate, 19200);
    EXPECT_EQ(spec.Line.ParityMode, Parity::None);
    EXPECT_EQ(spec.Line.DataBits, 8);
    EXPECT_EQ(spec.Line.StopBits, 2);
    EXPECT_TRUE(spec.Line.IsRtu);
    EXPECT_EQ(spec.DelayMs, 3);

    // The same spec object is reused, and nothing from the earlier parse survives: a bare address
    // gets model B and 9600 baud, 7 data bits, even parity, 1 stop bit, ASCII framing, with no
    // delay.
    ASSERT_TRUE(ParseDeviceSpec("addr=200", spec, error));
    EXPECT_EQ(spec.Model, 'B');
    // The LineSettings fields in order are address, baud, data bits, parity, stop bits and the RTU
    // flag.
    EXPECT_EQ(spec.Line, (LineSettings{200, 9600, 7, Parity::Even, 1, false}));
    EXPECT_EQ(spec.DelayMs, 0);

    // Key order is free (framing comes before addr), values take either case ("RTU", "a"), and
    // key2 lands in LevelKeys[1], so the key numbers count from one. Lag and noise are not given,
    // so they take their defaults of 30 and 1.
    ASSERT_TRUE(ParseDeviceSpec("framing=RTU,addr=5,model=a,keys=3,level=4,key2=BEEF,fault=3", spec, error));
    EXPECT_EQ(spec.Line.DataBits, 8) << "RTU without data bits given takes 8";
    EXPECT_EQ(spec.Model, 'A');
    EXPECT_EQ(spec.KeyEnableBits, 3);
    EXPECT_EQ(spec.SecurityLevel, 4);
    EXPECT_EQ(spec.LevelKeys[1], 0xBEEF);
    EXPECT_EQ(spec.InputFault, 3);
    EXPECT_EQ(spec.Process.LagSeconds, 30);
    EXPECT_EQ(spec.Process.NoiseTenths, 1);

    ASSERT_TRUE(ParseDeviceSpec("addr=2,lag=90,noise=0", spec, error));
    EXPECT_EQ(spec.Process.LagSeconds, 90);
    EXPECT_EQ(spec.Process.NoiseTenths, 0);
}

TEST(DeviceSpec, ErrorsNameTheSpecAndTheReason) {
    // Each case pairs a refused text with a piece its error must contain. "addr=1x" shows that
    // trailing characters make the number invalid. data=7 with rtu is refused only when given
    // outright; otherwise RTU defaults to 8 data bits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"model=B", "addr is missing"},
        {"addr=0", "addr must be 1 to 247"},
        {"addr=248", "addr must be 1 to 247"},
        {"addr=1x", "addr must be 1 to 247"},
        {"addr=1,model=D", "model must be A, B or C"},
        {"addr=1,baud=115200", "baud must be"},
        {"addr=1,parity=mark", "parity must be"},
        {"addr=1,data=9", "data must be 7 or 8"},
        {"addr=1,stop=3", "stop must be 1 or 2"},
        {"addr=1,framing=tcp", "framing must be ascii or rtu"},
        {"addr=1,delay=-1", "delay must be"},
        {"addr=1,framing=rtu,data=7", "RTU framing needs 8 data bits"},
        {"addr=1,speed=9600", "unknown key 'speed'"},
        {"addr=1,model", "'model' is not key=value"},
        {"addr=1,key1=12345", "key1 must be four hexadecimal digits"},
        {"addr=1,level=3", "level must be"},
        {"addr=1,every=0", "every must be 1 to 1000"},
        {"addr=1,answers=-1", "answers must be 0 or more"},
        {"addr=1,lag=0", "lag must be 1 to 3600"},
        {"addr=1,noise=51", "noise must be 0 to 50"},
    };
    for (const auto& [text, reason] : cases) {
        DeviceSpec spec;
        std::string error;
        EXPECT_FALSE(ParseDeviceSpec(text, spec, error)) << text;
        // The error carries the whole spec text in double quotes and stays on one line.
        EXPECT_NE(error.find("\"" + text + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(DeviceSpec, ErrorsQuoteTheTextSafely) {
    DeviceSpec spec;
    std::string error;
    // The unknown key is reported in lower case ("[2J" becomes "[2j"), and the escape byte appears
    // in both the spec and the key as the four characters \x1B rather than raw.
    EXPECT_FALSE(ParseDeviceSpec("addr=1,\x1B[2J=1", spec, error));
    EXPECT_EQ(error, "device \"addr=1,\\x1B[2J=1\": unknown key '\\x1B[2j'");
    // Each quoted piece is cut to 37 characters followed by "...": here that is "addr=1," plus 30
    // z for the spec, and 37 z for the key.
    EXPECT_FALSE(ParseDeviceSpec("addr=1," + std::string(300, 'z'), spec, error));
    EXPECT_EQ(error, "device \"addr=1," + std::string(30, 'z') + "...\": '" + std::string(37, 'z') +
                         "...' is not key=value");
}

TEST(DeviceSpec, MemoryStartsFromABackupFile) {
    test::ScratchDir dir;
    ParameterImage image;
    image.Bytes[24] = 0x01;  // set value 0x0123: the register takes it
    image.Bytes[25] = 0x23;
    image.Bytes[130] = 0x5C;  // a byte that no register mirrors
    // The trailer is completed after the bytes are set, so a later change to the image no longer
    // matches it.
    CompleteTrailer(image, 'B', 0x0312);
    ASSERT_TRUE(WriteParameterFile(dir.File("B.PAR"), image));
    DeviceSpec spec;
    std::string error;
    ASSERT_TRUE(ParseDeviceSpec("addr=1,memory=" + dir.File("B.PAR"), spec, error)) << error;
    // Byte 130 comes through unchanged, and register 0x4701 reads offsets 24 and 25 as one
    // big-endian word.
    const ControllerModel controller(spec, kDefaultUnlockCode, 0);
    EXPECT_EQ(controller.MemoryByte(130), 0x5C);
    EXPECT_EQ(controller.Peek(0x4701), 0x0123);

    // The file is rewritten with one bit of byte 259 flipped after the trailer was completed.
    image.Bytes[259] ^= 1;
    ASSERT_TRUE(WriteParameterFile(dir.File("BAD.PAR"), image));
    test::ScratchDir::Write(dir.File("SHORT.PAR"), std::string(259, 'x'));
    // A changed image, a 259-byte file and a file that does not exist are each refused, and the
    // error names the memory file.
    for (const char* name : {"BAD.PAR", "SHORT.PAR", "NONE.PAR"}) {
        EXPECT_FALSE(ParseDeviceSpec("addr=1,memory=" + dir.File(name), spec, error)) << name;
        EXPECT_NE(error.find("memory file"), std::string::npos) << error;
    }
}

// The word 0x0223 holds address 2 in the high byte. In the low byte, bits 4 to 6 carry the baud
// code (2 gives 9600) and bits 2 to 3 the parity code. Setting bit 7 asks for 7 data bits, which
// RTU framing refuses. Addresses 0 and 248, baud code 5 and parity code 3 are all refused.
TEST(LineSettingsWord, EncodesAndDecodesTheSettingsRegister) {
    const LineSettings rtu{2, 9600, 8, Parity::None, 1, true};
    EXPECT_EQ(EncodeSettingsWord(rtu), 0x0223);
    EXPECT_EQ(DecodeSettingsWord(0x0223), rtu);
    const LineSettings ascii{17, 38400, 7, Parity::Odd, 2, false};
    EXPECT_EQ(DecodeSettingsWord(EncodeSettingsWord(ascii)), ascii);
    EXPECT_FALSE(DecodeSettingsWord(0x0023).has_value()) << "address 0";
    EXPECT_FALSE(DecodeSettingsWord(0xF823).has_value()) << "address 248";
    EXPECT_FALSE(DecodeSettingsWord(0x0253).has_value()) << "baud code 5";
    EXPECT_FALSE(DecodeSettingsWord(0x022F).has_value()) << "parity code 3";
    EXPECT_FALSE(DecodeSettingsWord(0x02A3).has_value()) << "RTU with 7 data bits";
}

}  // namespace
}  // namespace tx::sim
