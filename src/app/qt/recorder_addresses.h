#pragma once
// The addresses the operator last recorded from come back when the recorder opens again: kept in the
// user's settings when START is pressed, given back to the address boxes ComAddr0..ComAddr9 when the
// window is made.
#include <QString>

class QWidget;

namespace tx {

void KeepRecorderAddresses(QWidget& recorder);

QString RecorderAddressesKey();

}  // namespace tx
