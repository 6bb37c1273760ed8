#pragma once
// Runs a controller's ramp/soak program: each step ramps the set value linearly from where the previous
// step ended to its own set value over its time, patterns repeat and link on, link 8 ends the program.
#include <array>
#include <cstdint>

#include "sim/register_layout.h"

namespace tx::sim {

struct RampProgram {
    int StartPattern = 0;
    std::array<int, kPatternCount> MaxStep{}, Loops{}, Link{};
    std::array<int, kStepCount> SetValue{}, Minutes{};  // by step index 8 * pattern + step
};

class RampRunner {
public:
    void Start(const RampProgram& program, int fromSetValue);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }

    // Moves the program on; it stops by itself at a link to the program end.
    void Advance(std::int64_t ms, const RampProgram& program);

    int SetValue() const { return setValue_; }
    int Pattern() const { return pattern_; }
    int Step() const { return step_; }
    int SecondsLeft() const { return secondsLeft_; }

private:
    void EnterStep(int pattern, int step);
    void Update(const RampProgram& program);

    bool running_ = false;
    int pattern_ = 0;
    int step_ = 0;
    int loopsDone_ = 0;
    std::int64_t elapsedMs_ = 0;
    int fromSetValue_ = 0;
    int setValue_ = 0;
    int secondsLeft_ = 0;
};

}  // namespace tx::sim
