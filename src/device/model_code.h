#pragma once
// The model letter of a controller, learnt from its identification answer; it decides the register layout.
namespace tx {

using ModelCode = char;

inline constexpr ModelCode kModelA = 'A';
inline constexpr ModelCode kModelB = 'B';
inline constexpr ModelCode kModelC = 'C';
// Any value other than 'A', 'B' or 'C' means the model is not known; this is the one the decoders store.
inline constexpr ModelCode kModelUnknown = 0;

constexpr bool IsKnownModel(ModelCode model) {
    return model == kModelA || model == kModelB || model == kModelC;
}

// Model from the identification words: 'A' + low byte of w1 when w0 is 2, if that is A, B or C;
// otherwise unknown.
constexpr ModelCode IdentifiedModel(int w0, int w1) {
    if (w0 != 2) return kModelUnknown;
    const int offset = w1 & 0xFF;
    return offset <= 2 ? static_cast<ModelCode>(kModelA + offset) : kModelUnknown;
}

}  // namespace tx
