#pragma once
// What the publisher tells the broker about one controller: the values the monitor shows of its slot,
// as plain data.
#include <optional>
#include <string>

namespace tx::publish {

struct ControllerState {
    int Address = 0;
    char Model = 0;         // 'A', 'B', 'C', or 0 while not known
    std::string Pv;         // the monitor's PV text (a value, or the input's status text)
    std::string Sv;         // the monitor's SV text
    std::string Program;    // the program status shown in place of the SV while a program runs; empty: none
    std::string Unit;       // "C", "F" or "EU"
    int Decimals = 1;       // decimals of PV and SV
    std::optional<int> Out1Tenths;  // output levels in tenths of a percent, when the controller has them
    std::optional<int> Out2Tenths;
    bool Alarm1 = false;
    bool Alarm2 = false;
    bool Alarm3 = false;
    int InputStatus = 0;    // 0: the input is good; otherwise its fault code
    std::string Security;   // model C's security level when read; empty otherwise

    friend bool operator==(const ControllerState&, const ControllerState&) = default;
};

}  // namespace tx::publish
