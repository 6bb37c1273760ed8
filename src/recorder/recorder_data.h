#pragma once
// The recorder's data: its ten channels, the state of the acquisition and the chart's rings and scale. One
// set lives as long as the program, so a reopened recorder window finds the last acquisition.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/record_file.h"
#include "link/frame_codec.h"
#include "core/display_colours.h"

namespace tx {

inline constexpr int kChartRingSize = 1800;  // samples per channel kept for the chart
inline constexpr int kMaxSampleTime = 99;
inline constexpr int kRecorderValueRegister = 0x4700;
inline constexpr int kRecorderRegisterCount = 2;

// Drawing colours of the channels, also the colours of their device panels.
inline constexpr std::array<Rgb, kRecorderChannels> kChannelColours = {
    0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0x0000FF, 0x800000, 0x008000, 0xA0A0A4, 0xA6CAF0};

struct RecorderChannel {
    std::uint8_t Address = 0;  // 1 to 247; 0: unused, or dropped after failing
    bool Shown = true;
    int FailCount = 0;
    int LateAnswers = 0;  // good answers in a row that came only after the time-out
    std::int32_t FailedAt = -1;  // SampleCount when the channel was dropped; -1 while healthy
};

struct RecorderState {
    bool Acquiring = false;
    bool AnswerPending = false;
    // The answer to the previous channel of the sweep has been handled and the next request waits for the
    // RTU gap; no other request may leave meanwhile.
    bool GapPending = false;
    int CurrentChannel = 0;
    std::int32_t SampleCount = 0;
    int StatusCode = 0;
    int AnswerTimeout = 15;
    std::array<std::uint8_t, kRequestBufferSize> RequestBuffer{};
    int RequestLength = 0;
    std::array<std::uint8_t, kRecordSize> RecordBuffer{};
    bool AnyChannelShown = false;
    int SamplingInterval = 1000;  // ms
};

enum class ScaleMode { ScaleExpand, ScaleCompress };

// Pixel geometry of the chart for a window width W.
struct ChartGeometry {
    int PaintHeight = 0;
    int PaintWidth = 0;
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
    int PlotWidth = 1;  // samples in view, at most kChartRingSize
};

// The ring slot of a sample.
inline int ChartSlot(std::int64_t sample) { return static_cast<int>(sample % kChartRingSize); }

struct ChartData {
    ChartGeometry Geometry;
    // value ring [channel][slot] and time ring [slot], slot = ChartSlot(sample): the last kChartRingSize
    // samples, whatever the width of the plot (a resize keeps them in place)
    std::vector<std::array<std::int32_t, kChartRingSize>> Values =
        std::vector<std::array<std::int32_t, kChartRingSize>>(kRecorderChannels);
    std::vector<std::array<std::uint8_t, 4>> Times = std::vector<std::array<std::uint8_t, 4>>(kChartRingSize);
    std::array<std::int32_t, kRecorderChannels> ChannelMax{};
    std::array<std::int32_t, kRecorderChannels> ChannelMin{};
    std::int32_t ExtremesTakenAt = -1;  // the sample at whose first value the extremes were last taken anew
    std::int32_t DisplayMax = 100;
    std::int32_t DisplayMin = 0;
    int ScaleFactor = 1;
    tx::ScaleMode Mode = ScaleMode::ScaleExpand;
    std::int32_t ScaleBase = 0;
    bool AutoScale = true;
    int DrawX = 0;
    std::array<int, kRecorderChannels> LastY{};
    std::string TimeLabel;
    Rgb Background = colour::kWhite;
    Rgb Foreground = colour::kBlack;
};

struct RecorderData {
    std::array<RecorderChannel, kRecorderChannels> Channels{};
    RecorderState State;
    ChartData Chart;
};

// At least one channel is shown and has an address: the chart draws only then.
inline bool AnyChannelDrawn(const RecorderData& data) {
    for (const RecorderChannel& ch : data.Channels) {
        if (ch.Shown && ch.Address != 0) return true;
    }
    return false;
}

}  // namespace tx
