/*
 * Builds the silver diagnostics strip and keeps its readings up to date. The constructor lays out
 * the cold-junction and voltage readings, then one column per slot: a red circle that emits
 * ClearPressed with its slot number, a navy request counter and a red error counter, both starting
 * at "0". ShowValues replaces both readings with the texts it is given. ShowExecCount and
 * ShowErrorCount write a count into that slot's label. Every position is in design pixels, scaled
 * to the window width passed to the constructor.
 */
#include "monitor/qt/diagnostics_strip_widget.h"

#include <QLabel>
#include <QLineEdit>

#include "monitor/qt/monitor_controls_widget.h"
#include "monitor/monitor_state.h"

namespace tx {

namespace {

constexpr int kFontPoints = 8;
constexpr int kSlotColumn = 132;
// Slot columns start at x 236 and step by 132 design pixels. Slot 1's clear button therefore sits
// at 368, and its counters at 382 and 440 (x + 14 and x + 72).
constexpr int kFirstSlotX = 236;

// Readings are read-only and take no focus, so the operator can neither edit them nor tab into
// them; only ShowValues changes their text.
QLineEdit* MakeReading(QWidget* parent, const char* name, Rgb text, bool bold, int windowWidth) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    SetColours(edit, colour::kBlack, text);
    edit->setFont(ScaledFont(kFontPoints, windowWidth, bold));
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, Rgb colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    SetTextColour(label, colour);
    return label;
}

}  // namespace

DiagnosticsStripWidget::DiagnosticsStripWidget(int windowWidth, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DebugPL"));
    setFont(ScaledFont(kFontPoints, windowWidth));
    SetColours(this, colour::kSilver, colour::kBlack);

    PlaceScaled(MakeLabel(this, QStringLiteral("ColdShowLb"), QStringLiteral("Cold Junction"), colour::kBlack), 4, 4,
                72, 17, windowWidth);
    coldShow_ = MakeReading(this, "ColdShow", colour::kWhite, false, windowWidth);
    PlaceScaled(coldShow_, 78, 3, 50, 19, windowWidth);
    PlaceScaled(MakeLabel(this, QStringLiteral("UVLb"), QStringLiteral("Voltage"), colour::kBlack), 134, 4, 40, 17,
                windowWidth);
    uv_ = MakeReading(this, "UV", colour::kLime, true, windowWidth);
    PlaceScaled(uv_, 176, 3, 50, 19, windowWidth);

    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int x = kFirstSlotX + slot * kSlotColumn;
        auto* clear = new ShapeWidget(ShapeWidget::Kind::Circle, colour::kRed, this);
        clear->setObjectName(QStringLiteral("ClrBt%1").arg(slot));
        clear->setToolTip(QStringLiteral("Clear the counters of DEVICE %1").arg(slot + 1));
        PlaceScaled(clear, x, 7, 10, 10, windowWidth);
        // The lambda captures the loop's slot by value, so each button reports its own slot and
        // not the last value of the loop.
        connect(clear, &ShapeWidget::Pressed, this, [this, slot] { emit ClearPressed(slot); });
        // The index is converted once here so that both counter arrays are indexed with the same
        // unsigned value.
        const auto index = static_cast<std::size_t>(slot);
        execCnt_[index] = MakeLabel(this, QStringLiteral("ExecCnt%1").arg(slot), QStringLiteral("0"), colour::kNavy);
        PlaceScaled(execCnt_[index], x + 14, 4, 56, 17, windowWidth);
        errCnt_[index] = MakeLabel(this, QStringLiteral("ErrCnt%1").arg(slot), QStringLiteral("0"), colour::kRed);
        PlaceScaled(errCnt_[index], x + 72, 4, 56, 17, windowWidth);
    }
}

void DiagnosticsStripWidget::ShowValues(const std::string& voltage, const std::string& coldJunction) {
    uv_->setText(QString::fromStdString(voltage));
    coldShow_->setText(QString::fromStdString(coldJunction));
}

void DiagnosticsStripWidget::ShowExecCount(int slot, std::uint32_t count) {
    // A slot that IsSlotIndex rejects is ignored, so the code never indexes past the arrays.
    if (IsSlotIndex(slot)) execCnt_[static_cast<std::size_t>(slot)]->setText(QString::number(count));
}

void DiagnosticsStripWidget::ShowErrorCount(int slot, std::uint32_t count) {
    // Uses the same guard as ShowExecCount; the error count goes into the red label of that slot.
    if (IsSlotIndex(slot)) errCnt_[static_cast<std::size_t>(slot)]->setText(QString::number(count));
}

}  // namespace tx
