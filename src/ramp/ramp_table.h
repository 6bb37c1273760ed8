#pragma once
// The editor's table (ProgTable): 9 columns x 20 rows, headings in the first row and column, pattern p in
// column p + 1: row 1 its max step, rows 2s + 2 and 2s + 3 the set value and time of its step s, row 18 its
// loop count, row 19 its link. Cell texts as the operator reads them.
#include <array>
#include <string>

#include "device/ramp_program.h"

namespace tx {

inline constexpr int kRampTableColumns = 9;
inline constexpr int kRampTableRows = 20;
inline constexpr int kMaxStepRow = 1;
inline constexpr int kLoopCountRow = 18;
inline constexpr int kLinkRow = 19;

// What a row of the table holds.
enum class RampRow { Heading, MaxStep, SetValue, Time, LoopCount, Link };

RampRow RowKind(int row);
// Step s of a set-value or time row (0 for the other rows).
constexpr int StepOfRow(int row) { return row >= 2 && row < kLoopCountRow ? (row - 2) / 2 : 0; }

using RampTableCells = std::array<std::array<std::string, kRampTableRows>, kRampTableColumns>;  // [column][row]

// The headings alone, every other cell empty.
RampTableCells HeadingCells();
// The cells of columns 1 to 8 written from the program (the headings as they are).
void FillProgramCells(RampTableCells& cells, const RampSoakProgram& program);
// The text of one item cell of the program.
std::string CellText(const RampSoakProgram& program, int column, int row);

// -15 gives "-1.5", -5 "-0.5", 40000 "4000.0".
std::string SetValueText(int tenths);
// Hours and minutes, two digits each at least: 90 gives "01:30".
std::string TimeText(int minutes);
// 8 gives "Prog End", any other number "Pattern " + number.
std::string LinkText(int link);

}  // namespace tx
