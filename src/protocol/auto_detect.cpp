#include "protocol/auto_detect.h"

#include "link/frame_codec.h"
#include "protocol/protocol_link.h"

namespace tx {

namespace {

constexpr int kProbeRegister = 0x4701;
constexpr int kProbeCount = 1;

}  // namespace

AutoDetectSearch::AutoDetectSearch(AppState& state, ProtocolLine& line, SearchView& view)
    : state_(state), line_(line), view_(view) {}

AutoDetectSearch::~AutoDetectSearch() {
    if (searching_) Stop();
}

void AutoDetectSearch::Start(const SearchPresets& presets, int portNumber) {
    Start(presets, portNumber, AddressRangeOf(presets.Address));
}

void AutoDetectSearch::Start(const SearchPresets& presets, int portNumber, const AddressRange& range) {
    view_.EnableSet(false);
    view_.ShowEstimate({});
    view_.ShowSearching(true);
    view_.ClearResults();
    foundCombos_.clear();

    presets_ = presets;
    range_ = range;
    probeCount_ = 0;
    lostPort_.clear();
    echoProblem_.clear();
    totalProbes_ = TotalProbesOf(presets, range);
    view_.ShowProgress(0, totalProbes_);
    comboIndex_ = FirstComboIndex(presets);
    comboLabel_ = FirstComboLabel(portNumber, comboIndex_);
    probeAddress_ = range_.Low;

    // The port opens on the first combination; a port the dialog left open starts afresh on this one.
    SerialLink& link = line_.Link;
    if (link.IsOpen()) link.Close();
    if (!link.Open(CommSettingsOfCombo(portNumber, comboIndex_))) {
        view_.ShowStatus(link.ErrorText());
        view_.ShowSearching(false);
        return;
    }
    searching_ = true;
    line_.AnswerOperation = [this] { OnAnswer(); };
    view_.ShowStatus(comboLabel_);
    SendProbe();
}

void AutoDetectSearch::Cancel() {
    view_.EnableSet(false);
    const bool wasSearching = searching_;
    EndSearch();
    if (wasSearching) view_.ShowStatus(SearchAbortText(FoundCount()));
}

void AutoDetectSearch::Stop() { EndSearch(); }

void AutoDetectSearch::EndSearch() {
    searching_ = false;
    line_.AnswerOperation = nullptr;
    view_.ShowSearching(false);
    if (line_.Link.IsOpen()) line_.Link.Close();
}

void AutoDetectSearch::OnAnswer() {
    if (!searching_) return;
    if (line_.Link.PortLost()) {
        // The adapter was unplugged: the search ends here with what it found, and says why.
        lostPort_ = line_.Link.ErrorText();
        EndSearch();
        view_.ShowStatus(lostPort_);
        return;
    }
    const LinkResult& result = line_.LastResult;
    if (result.End == LinkEnd::EchoFault && result.Echo == EchoFault::Unexpected) {
        // Echo off through an adapter that echoes: each probe comes back as itself, with any answer behind
        // it, so nothing could ever be found. Say so now rather than "Found 0 items" in an hour.
        echoProblem_ = EchoFaultText(result.Echo);
        EndSearch();
        view_.ShowStatus(echoProblem_);
        return;
    }
    const std::string& text = state_.PortAnswerText;
    if (!text.empty() && ProbeAnswerMatches(text, probeAddress_, line_.Link.IsRtu())) {
        foundCombos_.push_back(comboIndex_);
        view_.ShowFound(FoundCount(), FoundAddressText(probeAddress_), FoundProtocolText(comboLabel_));
    } else if (!text.empty()) {
        // Noise ended the probe, or another answer: the real answer must not meet the next probe, which
        // may ask the same address at other line settings.
        line_.Link.RejectAnswer();
    }
    NextProbe();
}

void AutoDetectSearch::NextProbe() {
    ++probeCount_;
    view_.ShowEstimate(EstimateText(totalProbes_, probeCount_));
    if (probeAddress_ < range_.High) {
        ++probeAddress_;
    } else {
        comboIndex_ = NextComboIndex(comboIndex_, presets_);
        probeAddress_ = range_.Low;
        if (comboIndex_ < kComboCount) {
            line_.Link.ApplyLineSettings(LineSettingsOfCombo(comboIndex_));
            FollowComboLabel(comboLabel_, comboIndex_);
            view_.ShowStatus(comboLabel_);
        }
    }
    if (comboIndex_ >= kComboCount) {
        view_.ShowProgress(totalProbes_, totalProbes_);
        view_.ShowStatus(SearchCompletedText(FoundCount()));
        EndSearch();
        return;
    }
    view_.ShowProgress(probeCount_, totalProbes_);
    SendProbe();
}

void AutoDetectSearch::SendProbe() {
    const bool rtu = IsRtuCombo(comboIndex_);
    state_.CommSettings.IsRtu = rtu;
    line_.Link.SetRtu(rtu);
    std::uint8_t frame[kRequestBufferSize];
    const int length = BuildRequest(rtu, probeAddress_, kFunctionRead, kProbeRegister, kProbeCount, frame);
    state_.PortAnswerText.clear();
    SendOptions options;
    options.TimeoutTicks = ProtocolTimeoutTicks(ProtocolRequestKind::Probe);
    line_.Link.Send(frame, length, options);
}

}  // namespace tx
