// A parameter image uploaded from a controller is accepted back, step by step, by the download order
// of its model, and a ramp/soak read gives back what the program registers hold.
#include "sim_test_support.h"

namespace tx::sim::testing {
namespace {

// One write of a download: the register it goes to, the offset in the uploaded image its value
// comes from, and how that value is built.
struct Step {
    int Reg;
    int Offset;
    char Kind;  // 'b' byte, 'w' word, 's' status byte (bit 0 set), 'c' communication write bit, 'm' memory byte
};

// Lists the download order for one model. The bytes and words helpers give consecutive registers
// from reg to the listed offsets in turn. For example, bytes(0x4710, {12, 13, 28, 30}) sends
// offset 12 to 0x4710, 13 to 0x4711, 28 to 0x4712 and 30 to 0x4713.
std::vector<Step> Plan(char model) {
    std::vector<Step> steps;
    const auto bytes = [&](int reg, std::initializer_list<int> offsets) {
        for (int o : offsets) steps.push_back({reg++, o, 'b'});
    };
    const auto words = [&](int reg, std::initializer_list<int> offsets) {
        for (int o : offsets) steps.push_back({reg++, o, 'w'});
    };
    if (model == 'A') {
        steps.push_back({0x470F, 10, 's'});
        bytes(0x4710, {12, 13, 28, 30});
        bytes(0x470E, {29});
        bytes(0x4715, {14, 15});
        words(0x4701, {0, 2, 4, 6, 8, 16, 18, 20, 22, 24, 26});
        bytes(0x4731, {11});
        steps.push_back({0x471A, 10, 'c'});
    } else if (model == 'B') {
        steps.push_back({0x4717, 12, 's'});
        bytes(0x4718, {14, 15, 19, 48, 49, 50, 13, 51, 16, 17, 18});
        words(0x4701, {24});
        words(0x4704, {20, 22, 0, 2, 4, 6, 8, 10, 26, 28, 30, 32, 34, 40, 42, 36, 38});
        bytes(0x1017, {52});
        words(0x1018, {100, 104, 106, 108, 179, 110, 112});
        // Memory steps all go to register 0x474C; which byte is meant travels in the high byte of
        // the value.
        for (int o = 124; o <= 143; ++o) steps.push_back({0x474C, o, 'm'});
        for (int o = 180; o <= 219; ++o) steps.push_back({0x474C, o, 'm'});
        steps.push_back({0x4726, 12, 'c'});
    } else {
        steps.push_back({0x4717, 12, 's'});
        bytes(0x4718, {14, 15, 54, 48, 49});
        bytes(0x471F, {55, 16, 17});
        words(0x4701, {24});
        words(0x4704, {20, 22, 0, 2, 4, 6});
        words(0x470C, {26, 28, 30, 32, 34, 40, 42, 36, 38});
        words(0x4702, {100, 102});
    }
    return steps;
}

class DownloadRoundTrip : public BusTest {
protected:
    // Reads the register 256 times. Each answer's high byte is an image offset and its low byte
    // the value stored there, so offsets never handed out stay 0. A failed read gives -1, whose
    // bits put 0xFF at offset 255.
    Bytes Upload(int address, int reg) {
        Bytes image(256);
        for (int i = 0; i < 256; ++i) {
            const int word = ReadWord(reg, address);
            image[static_cast<std::size_t>(word >> 8)] = static_cast<std::uint8_t>(word & 0xFF);
        }
        return image;
    }
};

TEST_F(DownloadRoundTrip, EveryStepOfTheOwnModelsDownloadIsEchoed) {
    Make({"addr=1,model=A", "addr=2,model=B", "addr=3,model=C"});
    const char models[] = {'A', 'B', 'C'};
    for (int address = 1; address <= 3; ++address) {
        const char model = models[address - 1];
        clock_.Advance(60000);
        if (model != 'A') {
            ASSERT_TRUE(IsEcho(Write(0x4719, 2, address), 0x4719, 2));  // manual, so C writes its outputs too
            ASSERT_TRUE(IsEcho(Write(0x4702, 345, address), 0x4702, 345));
        }
        // Model A hands out its image from 0x472F; models B and C use 0x474C.
        const Bytes image = Upload(address, model == 'A' ? 0x472F : 0x474C);
        for (const Step& step : Plan(model)) {
            const auto at = [&](int offset) { return image[static_cast<std::size_t>(offset)]; };
            int value = at(step.Offset);
            // Word steps combine two image bytes, high byte first.
            if (step.Kind == 'w') value = at(step.Offset) * 256 + at(step.Offset + 1);
            // Status steps keep the low 4 bits on model A or the low 7 bits otherwise, then set
            // bit 0.
            if (step.Kind == 's') value = model == 'A' ? ((value & 0x0F) | 1) : ((value & 0x7F) | 1);
            if (step.Kind == 'c') value &= 1;
            // Memory values put the offset above the byte, so offset 130 holding 0x5C is sent as
            // 0x825C. An unlock comes before every memory write.
            if (step.Kind == 'm') {
                value |= step.Offset << 8;
                ASSERT_TRUE(Unlock(address));
            }
            // Each step has to come back as an exact echo of the register and value.
            EXPECT_TRUE(IsEcho(Write(step.Reg, value, address), step.Reg, value))
                << "model " << model << " register " << std::hex << step.Reg << " value " << value;
        }
        // Once the whole plan is written back, a new upload must match the first byte for byte.
        EXPECT_EQ(Upload(address, model == 'A' ? 0x472F : 0x474C), image) << "model " << model;
    }
}

}  // namespace
}  // namespace tx::sim::testing
