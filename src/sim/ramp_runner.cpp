/*
 * Moves a ramp/soak program on by elapsed milliseconds and derives the set value and seconds left
 * from where it lands. Start places the runner at step 0 of the start pattern. Advance ends steps,
 * repeats patterns and follows links, and each ended step's set value becomes the start of the
 * next ramp. Update then interpolates inside the current step.
 */
#include "sim/ramp_runner.h"

#include <algorithm>

namespace tx::sim {
namespace {

// A program whose steps all take no time could link round forever; one call stops after this many.
constexpr int kMaxTransitionsPerCall = 1000;

// Pattern 2, step 3 is index 19.
int StepIndex(int pattern, int step) { return kStepsPerPattern * pattern + step; }
std::int64_t StepMs(const RampProgram& program, int pattern, int step) {
    return static_cast<std::int64_t>(program.Minutes[static_cast<std::size_t>(StepIndex(pattern, step))]) * 60000;
}

}  // namespace

void RampRunner::Start(const RampProgram& program, int fromSetValue) {
    running_ = true;
    loopsDone_ = 0;
    fromSetValue_ = fromSetValue;
    EnterStep(std::clamp(program.StartPattern, 0, kPatternCount - 1), 0);
    Update(program);
}

void RampRunner::EnterStep(int pattern, int step) {
    pattern_ = pattern;
    step_ = step;
    elapsedMs_ = 0;
}

void RampRunner::Advance(std::int64_t ms, const RampProgram& program) {
    for (int guard = 0; running_ && guard < kMaxTransitionsPerCall; ++guard) {
        const std::int64_t left = StepMs(program, pattern_, step_) - elapsedMs_;
        if (left > ms) {
            elapsedMs_ += ms;
            break;
        }
        // left is negative when a step's minutes were cut below the time already spent; that step
        // then ends without using any of ms.
        ms -= std::max<std::int64_t>(left, 0);
        fromSetValue_ = program.SetValue[static_cast<std::size_t>(StepIndex(pattern_, step_))];
        const auto p = static_cast<std::size_t>(pattern_);
        // MaxStep names the last step: 1 runs steps 0 and 1.
        if (step_ < std::clamp(program.MaxStep[p], 0, kStepsPerPattern - 1)) {
            EnterStep(pattern_, step_ + 1);
        } else if (loopsDone_ < program.Loops[p]) {
            ++loopsDone_;
            EnterStep(pattern_, 0);
        } else if (program.Link[p] >= 0 && program.Link[p] < kPatternCount) {
            loopsDone_ = 0;
            EnterStep(program.Link[p], 0);
        } else {
            running_ = false;
        }
    }
    Update(program);
}

void RampRunner::Update(const RampProgram& program) {
    secondsLeft_ = 0;
    if (!running_) {
        setValue_ = fromSetValue_;  // where the last step ended
        return;
    }
    const int target = program.SetValue[static_cast<std::size_t>(StepIndex(pattern_, step_))];
    const std::int64_t total = StepMs(program, pattern_, step_);
    if (total <= 0 || elapsedMs_ >= total) {
        setValue_ = target;
        return;
    }
    // From 250 to 800 over 600000 ms, at 300000 ms: 250 + 550 * 300000 / 600000 = 525.
    setValue_ = fromSetValue_ + static_cast<int>((target - fromSetValue_) * elapsedMs_ / total);
    // Rounded up: 1500 ms left shows 2 seconds.
    secondsLeft_ = static_cast<int>((total - elapsedMs_ + 999) / 1000);
}

}  // namespace tx::sim
