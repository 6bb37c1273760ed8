#pragma once
// Sets the address spin edits ComAddr0 to ComAddr3 of the monitor window, as the operator would before
// connecting (the demo points them at its controllers).
#include <array>

class QWidget;

namespace tx {

void PresetSlotAddresses(QWidget& monitor, const std::array<int, 4>& addresses);

}  // namespace tx
