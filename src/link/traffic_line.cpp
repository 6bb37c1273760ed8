#include "link/traffic_line.h"

#include <cstdio>

namespace tx {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, std::uint8_t byte) {
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
    if (byte == '\r') {
        out += "\\r";
    } else if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\\' || byte == '"') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
        out += static_cast<char>(byte);
    } else {
        out += "\\x";
        AppendHexByte(out, byte);
    }
}

}  // namespace

std::string TrafficEndText(TrafficEnd end, int length) {
    switch (end) {
        case TrafficEnd::None: return {};
        case TrafficEnd::Complete: return "answer complete";
        case TrafficEnd::Silence: return "answer ended by silence";
        case TrafficEnd::NoAnswer: return length == 0 ? "no answer (time-out)" : "incomplete answer (time-out)";
        case TrafficEnd::Abandoned: return "request abandoned";
        case TrafficEnd::EchoFault: return "echo of the request missing, cut short or wrong";
    }
    return {};
}

std::string TrafficLine(const TrafficFrame& frame) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", frame.Time.Hour % 100, frame.Time.Minute % 100,
                  frame.Time.Second % 100, frame.Time.Millisecond % 1000);
    std::string line = stamp;
    line += frame.Direction == TrafficDirection::Sent ? "  TX  " : "  RX  ";

    const int length = frame.Length < 0 ? 0 : frame.Length;
    const int kept = length < kTrafficFrameBytes ? length : kTrafficFrameBytes;
    if (kept == 0) line += "-";
    for (int i = 0; i < kept; ++i) {
        if (i > 0) line += ' ';
        AppendHexByte(line, frame.Bytes[static_cast<std::size_t>(i)]);
    }
    if (kept < length) line += " ... (" + std::to_string(length) + " bytes)";
    if (!frame.IsRtu && kept > 0) {
        line += "  \"";
        for (int i = 0; i < kept; ++i) AppendEscaped(line, frame.Bytes[static_cast<std::size_t>(i)]);
        line += '"';
    }
    if (frame.Direction == TrafficDirection::Received) line += "  " + TrafficEndText(frame.End, length);
    return line;
}

}  // namespace tx
