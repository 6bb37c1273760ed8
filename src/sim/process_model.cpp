/*
 * Simulates the process as a first-order lag toward a target temperature in tenths of a degree.
 * Advance splits the elapsed time into steps of at most one second, and each Step picks target,
 * lag and outputs from the inputs. It then draws one noise value, which Pv adds to the rounded
 * temperature until the next Advance.
 */
#include "sim/process_model.h"

#include <algorithm>
#include <cmath>

namespace tx::sim {
namespace {

constexpr double kManualLagFactor = 2.0;   // of the control lag
constexpr double kCoolingLagFactor = 4.0;
constexpr double kTenthsPerOutputTenth = 4.0;  // full output holds 400.0 degrees above ambient
constexpr double kOutputGain = 10.0;           // output tenths of % per tenth of degree of error
constexpr std::int64_t kMaxStepMs = 1000;

int Clamp1000(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1000.0))); }

int Drive(OutputUse use, int heat, int cool) {
    if (use == OutputUse::Heat) return heat;
    if (use == OutputUse::Cool) return cool;
    return 0;
}

}  // namespace

ProcessModel::ProcessModel(std::uint32_t seed, ProcessTraits traits)
    : traits_{std::clamp(traits.LagSeconds, 1, kMaxLagSeconds), std::clamp(traits.NoiseTenths, 0, kMaxNoiseTenths)},
      rng_(seed == 0 ? 0x2545F491u : seed) {}

void ProcessModel::Advance(std::int64_t ms, const ProcessInputs& in) {
    if (ms <= 0) return;
    while (ms > 0) {
        const std::int64_t step = std::min(ms, kMaxStepMs);
        Step(static_cast<double>(step) / 1000.0, in);
        ms -= step;
    }
    rng_ ^= rng_ << 13;  // xorshift32: deterministic noise of up to NoiseTenths either way
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    const auto span = static_cast<std::uint32_t>(2 * traits_.NoiseTenths + 1);
    // Noise spans -NoiseTenths to +NoiseTenths; with 1 the span is 3 and noise is -1, 0 or 1.
    noise_ = static_cast<int>(rng_ % span) - traits_.NoiseTenths;
}

void ProcessModel::Step(double seconds, const ProcessInputs& in) {
    const double controlLag = traits_.LagSeconds;
    double target = kAmbientTenths;
    double lag = kCoolingLagFactor * controlLag;
    if (in.Manual) {
        out1_ = std::clamp(in.ManualOut1, 0, 1000);
        out2_ = std::clamp(in.ManualOut2, 0, 1000);
        const auto heating = [&](OutputUse use, int level) {
            return use == OutputUse::Heat ? level : (use == OutputUse::Cool ? -level : 0);
        };
        // Heating outputs raise the target and cooling ones lower it: Out1 heating at 500 gives
        // 250 + 4*500 = 2250.
        target += kTenthsPerOutputTenth * (heating(in.Out1, out1_) + heating(in.Out2, out2_));
        lag = kManualLagFactor * controlLag;
    } else if (in.Controlling) {
        const double error = in.SetValue - temperature_;
        // hold is the output that keeps SV with no error: SV 1250 gives (1250-250)/4 = 250, 25.0%;
        // each tenth of error adds 10 to heat and takes 10 from cool.
        const double hold = (in.SetValue - kAmbientTenths) / kTenthsPerOutputTenth;
        int heat = Clamp1000(hold + kOutputGain * error);
        int cool = Clamp1000(-hold - kOutputGain * error);
        if (in.OnOff) {
            heat = error > 0 ? 1000 : 0;
            cool = error < 0 ? 1000 : 0;
        }
        out1_ = Drive(in.Out1, heat, cool);
        out2_ = Drive(in.Out2, heat, cool);
        target = in.SetValue;
        lag = controlLag;
    } else {
        out1_ = 0;
        out2_ = 0;
    }
    // Moves the fraction 1-exp(-t/lag) of the gap: with lag 30 s, a 1 s step covers about 3.3%.
    temperature_ += (target - temperature_) * (1.0 - std::exp(-seconds / lag));
}

int ProcessModel::Pv() const { return static_cast<int>(std::lround(temperature_)) + noise_; }

}  // namespace tx::sim
