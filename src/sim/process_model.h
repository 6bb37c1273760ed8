#pragma once
// The controlled process behind a simulated controller: the temperature follows the set value with a
// lag while the controller runs, drifts back to ambient while it is stopped, and follows the output
// levels in manual mode; the output levels follow the control error. Time is given in milliseconds.
#include <cstdint>

namespace tx::sim {

inline constexpr int kAmbientTenths = 250;

enum class OutputUse { None, Heat, Cool };

// What makes one process differ from another: how fast the temperature follows the controller (the time
// constant of the lag while controlling; the manual and cooling-off lags scale with it) and how far the
// reading wanders around the true temperature.
struct ProcessTraits {
    int LagSeconds = 30;
    int NoiseTenths = 1;
};
inline constexpr int kMaxLagSeconds = 3600;
inline constexpr int kMaxNoiseTenths = 50;

struct ProcessInputs {
    bool Controlling = false;  // running toward the set value
    bool Manual = false;       // outputs held at the manual levels
    bool OnOff = false;        // outputs fully on or off
    int SetValue = 0;          // tenths
    OutputUse Out1 = OutputUse::Heat;
    OutputUse Out2 = OutputUse::None;
    int ManualOut1 = 0;  // tenths of a percent
    int ManualOut2 = 0;
};

class ProcessModel {
public:
    ProcessModel(std::uint32_t seed, ProcessTraits traits = {});

    void Advance(std::int64_t ms, const ProcessInputs& in);

    int Pv() const;  // tenths, with a little noise
    int Out1() const { return out1_; }
    int Out2() const { return out2_; }

private:
    void Step(double seconds, const ProcessInputs& in);

    ProcessTraits traits_;
    double temperature_ = kAmbientTenths;
    int noise_ = 0;
    std::uint32_t rng_;
    int out1_ = 0;
    int out2_ = 0;
};

}  // namespace tx::sim
