#pragma once
// A faulty bus: what txsim --faults does to the controllers' answers. Each answer meets every kind of fault
// with its own probability, drawn from one generator seeded by the options, so a seed gives the same faults
// to the same sequence of answers on every run and every platform.
//   drop       the answer is not sent                      exception  an exception answer with CODE instead
//   truncate   only its first 1 to n-1 bytes are sent      corrupt    one bit of one byte flipped
//   late       sent MS ms later than the controller would  noise      1 to 8 random bytes on the line after it
//   address    framed as if from address A instead (a slave at another address, or one set wrongly)
// drop wins over the others; exception, address, truncate and corrupt then apply in that order; late and
// noise may join any of them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tx::sim {

struct FaultOptions {
    double Corrupt = 0, Drop = 0, Truncate = 0, Late = 0, Noise = 0, Exception = 0, Address = 0;
    int LateMs = 0;
    int ExceptionCode = 2;
    int OtherAddress = 0;
    std::uint64_t Seed = 1;

    bool Any() const {
        return Corrupt > 0 || Drop > 0 || Truncate > 0 || Late > 0 || Noise > 0 || Exception > 0 || Address > 0;
    }
};

// "corrupt=P,drop=P,truncate=P,late=MS:P,noise=P,exception=CODE:P,address=A:P,seed=N", any subset in any
// order; P from 0 to 1. False with a one-line reason.
bool ParseFaultOptions(std::string_view text, FaultOptions& options, std::string& error);

// What became of one answer.
struct FaultedAnswer {
    std::vector<std::uint8_t> Bytes;  // empty: dropped
    int ExtraDelayMs = 0;
    std::vector<std::uint8_t> Noise;  // sent after the answer
    std::string Log;                  // the faults applied, "" when none: e.g. "truncate 5/19 late 300"
};

struct FaultCounts {
    std::int64_t Answers = 0, Dropped = 0, Corrupted = 0, Truncated = 0, Late = 0, Noise = 0, Exceptions = 0,
                 Readdressed = 0;
};

class BusFaults {
public:
    explicit BusFaults(const FaultOptions& options);

    // answer: a whole frame as the controller would send it (RTU, or ASCII starting with ':').
    FaultedAnswer Apply(const std::vector<std::uint8_t>& answer, bool isRtu);
    const FaultCounts& Counts() const { return counts_; }
    const FaultOptions& Options() const { return options_; }

private:
    std::uint64_t Next();
    bool Chance(double probability);
    int Below(int bound);  // 0 to bound - 1

    FaultOptions options_;
    std::uint64_t state_;
    FaultCounts counts_;
};

}  // namespace tx::sim
