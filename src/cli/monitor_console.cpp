/*
 * Shows the monitor engine on a console. ConsoleMonitorView stores per slot only what the pass
 * line needs (on/off, model, PV, SV or program status), ignores the window-only calls, and writes
 * dropped slots to standard error at once. PassCounter reads that view after each engine
 * transaction. It gathers failures by address and text, and when a pass ends it builds one summary
 * line and a good/not-good verdict.
 */
#include "cli/monitor_console.h"

#include <algorithm>
#include <iostream>

#include "core/message_texts.h"

#include "monitor/poll_steps.h"

namespace tx::cli {

// Out-of-range slots give null, so every Show method silently ignores them.
ConsoleMonitorView::SlotText* ConsoleMonitorView::At(int slot) {
    return IsSlotIndex(slot) ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
}

void ConsoleMonitorView::ShowSlotOn(int slot) {
    if (SlotText* s = At(slot)) s->On = true;
}

void ConsoleMonitorView::ShowSlotOff(int slot) {
    if (SlotText* s = At(slot)) s->On = false;
}

void ConsoleMonitorView::ShowSlotDropped(int slot, DropReason why) {
    std::cerr << msg::kDevicePrefix << slot + 1 << " (address " << Address(slot) << ") switched off: "
              << DropReasonText(why) << '\n'
              << std::flush;
}

void ConsoleMonitorView::ShowSlotModel(int slot, ModelCode model) {
    if (SlotText* s = At(slot)) {
        s->Model = model;
        s->Identified = true;
    }
}

void ConsoleMonitorView::ShowPvSv(int slot, const PvSvDisplay& display) {
    SlotText* s = At(slot);
    if (s == nullptr) return;
    s->Pv = display.PvText;
    // With no SV text the program status shows in the SV field; the last SV text is kept for when
    // it returns.
    s->ShowProgram = !display.SvTextShown;
    if (display.SvTextShown) s->Sv = display.SvText;
}

void ConsoleMonitorView::ShowProgramStatus(int slot, const ProgramStatusDisplay& display) {
    if (SlotText* s = At(slot)) s->Program = display.Text;
}

int ConsoleMonitorView::SlotAddress(int slot) { return Address(slot); }

bool PassCounter::Take(const TransactionReport& report, const MonitorState& state) {
    ++transactions_;
    if (!report.Good) {
        // Failures are keyed by address and text, so a repeated failure is counted, not listed
        // twice, and the first-seen order is kept.
        const std::string failure = "@" + std::to_string(view_.Address(report.Slot)) + " " + report.Text;
        auto known = std::find_if(failures_.begin(), failures_.end(),
                                  [&](const auto& f) { return f.first == failure; });
        if (known == failures_.end()) {
            failures_.emplace_back(failure, 1);
        } else {
            ++known->second;
        }
    }
    // The pass can end only on a poll report from a status step, and only once the engine's next
    // step has left those steps.
    const bool statusStep = report.Kind == MonitorRequest::Poll && report.Step >= kStepPassFirst &&
                            report.Step <= kStepProgramStatus;
    // Out to the parameter block or the decision step, or back to the first status step of the next pass
    // (an identification read between the steps of a pass does not end it).
    const bool leftThePass = state.PollStep > kStepProgramStatus ||
                             (state.PollStep == kStepPassFirst && report.Step > kStepPassFirst);
    // The cap ends a pass that never completes: the 200th transaction of a pass ends it either
    // way.
    if ((statusStep && leftThePass) || transactions_ >= kMaxTransactionsPerPass) {
        EndPass();
        return true;
    }
    return false;
}

void PassCounter::EndPass() {
    ++passes_;
    // Good needs no failures, no cap reached, and every slot in use switched on with a known
    // model.
    good_ = failures_.empty() && transactions_ < kMaxTransactionsPerPass;
    for (int slot = 0; slot < slotCount_; ++slot) {
        const ConsoleMonitorView::SlotText& s = view_.Slot(slot);
        good_ = good_ && s.On && IsKnownModel(s.Model);
    }
    line_ = "pass " + std::to_string(passes_) + SlotsText();
    for (const auto& [text, count] : failures_) {
        line_ += "  ! " + text;
        if (count > 1) line_ += " (x" + std::to_string(count) + ")";
    }
    if (transactions_ >= kMaxTransactionsPerPass) line_ += "  ! no complete pass";
    // Failures and the transaction count start over for the next pass; passes_ and the finished
    // line stay.
    failures_.clear();
    transactions_ = 0;
}

std::string PassCounter::SlotsText() const {
    std::string text;
    for (int slot = 0; slot < slotCount_; ++slot) {
        const ConsoleMonitorView::SlotText& s = view_.Slot(slot);
        text += "  @" + std::to_string(view_.Address(slot)) + " ";
        if (!s.On) {
            text += "off";
            continue;
        }
        // A known model shows as its one-character code, an identified but unknown one as "?", a
        // slot never identified as "-".
        text += IsKnownModel(s.Model) ? std::string(1, s.Model) : std::string(s.Identified ? "?" : "-");
        text += " PV " + (s.Pv.empty() ? std::string("-") : s.Pv);
        const std::string& sv = s.ShowProgram ? s.Program : s.Sv;
        text += " SV " + (sv.empty() ? std::string("-") : sv);
    }
    return text;
}

}  // namespace tx::cli
