#pragma once
// The register layout of a controller, learnt from its identification answer.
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

}  // namespace tx
