#pragma once
// DebugPL: the hidden diagnostics strip with the cold junction and voltage readings of the selected device
// and, per slot, a button that clears the slot's counters followed by its request and error counts.
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "device/device_slot.h"

class QLabel;
class QLineEdit;

namespace tx {

inline constexpr int kDiagnosticsWidth = 767;  // design pixels
inline constexpr int kDiagnosticsHeight = 25;

class DiagnosticsStripWidget : public QWidget {
    Q_OBJECT
public:
    DiagnosticsStripWidget(int windowWidth, QWidget* parent = nullptr);

    void ShowValues(const std::string& voltage, const std::string& coldJunction);
    void ShowExecCount(int slot, std::uint32_t count);
    void ShowErrorCount(int slot, std::uint32_t count);

signals:
    void ClearPressed(int slot);  // mouse down on ClrBt<slot>

private:
    QLineEdit* coldShow_ = nullptr;
    QLineEdit* uv_ = nullptr;
    std::array<QLabel*, kSlotCount> execCnt_{};
    std::array<QLabel*, kSlotCount> errCnt_{};
};

}  // namespace tx
