/*
 * Maps table cells to program items and to the texts the operator reads. RowKind and StepOfRow
 * decide what a row holds, CellText looks up that item of the column's pattern and formats it, and
 * FillProgramCells writes every item cell of one program. HeadingCells builds the fixed captions
 * that FillProgramCells leaves in place.
 */
#include "ramp/ramp_table.h"

#include <cstdio>
#include <cstdlib>

#include "core/message_texts.h"

namespace tx {

RampRow RowKind(int row) {
    if (row == kMaxStepRow) return RampRow::MaxStep;
    if (row == kLoopCountRow) return RampRow::LoopCount;
    if (row == kLinkRow) return RampRow::Link;
    // Rows 2 to 17 alternate: even rows are set values, odd rows times; row 7 is the time of step
    // (7 - 2) / 2 = 2.
    if (row >= 2 && row < kLoopCountRow) return row % 2 == 0 ? RampRow::SetValue : RampRow::Time;
    return RampRow::Heading;
}

RampTableCells HeadingCells() {
    // Value-initialised, so every cell not written below is empty, the corner included.
    RampTableCells cells{};
    cells[0][kMaxStepRow] = msg::kStepMax;
    for (int i = 0; i < kRampPatterns; ++i) {
        const std::string number = std::to_string(i);
        cells[static_cast<std::size_t>(i + 1)][0] = msg::kPatternPrefix + number;
        // Step i's captions go to rows 2i + 2 and 2i + 3: step 3 to rows 8 and 9.
        cells[0][static_cast<std::size_t>(2 * i + 2)] = msg::kSetValuePrefix + number;
        cells[0][static_cast<std::size_t>(2 * i + 3)] = msg::kExecuteTimePrefix + number;
    }
    cells[0][kLoopCountRow] = msg::kLoopCount;
    cells[0][kLinkRow] = msg::kLinkPattern;
    return cells;
}

void FillProgramCells(RampTableCells& cells, const RampSoakProgram& program) {
    for (int column = 1; column < kRampTableColumns; ++column) {
        for (int row = 1; row < kRampTableRows; ++row) {
            cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = CellText(program, column, row);
        }
    }
}

std::string CellText(const RampSoakProgram& program, int column, int row) {
    const int p = column - 1;
    // Column 0 and columns beyond the patterns give an empty text.
    if (!IsPattern(p)) return {};
    const auto pattern = static_cast<std::size_t>(p);
    const auto step = static_cast<std::size_t>(StepIndex(p, StepOfRow(row)));
    switch (RowKind(row)) {
        case RampRow::MaxStep: return std::to_string(program.MaxStep[pattern]);
        case RampRow::SetValue: return SetValueText(program.SetValue[step]);
        case RampRow::Time: return TimeText(program.Time[step]);
        case RampRow::LoopCount: return std::to_string(program.LoopCount[pattern]);
        case RampRow::Link: return LinkText(program.LinkPattern[pattern]);
        case RampRow::Heading: break;
    }
    return {};
}

std::string SetValueText(int tenths) {
    const int magnitude = std::abs(tenths);
    // Sign and magnitude are written apart so that -5 keeps its minus as "-0.5"; dividing -5 by 10
    // alone gives 0.
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

std::string TimeText(int minutes) {
    char text[24];
    // %02d only pads up to two digits: 6000 minutes gives "100:00".
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

std::string LinkText(int link) {
    return link == kProgEndLink ? std::string(msg::kProgEnd) : msg::kPatternPrefix + std::to_string(link);
}

}  // namespace tx
