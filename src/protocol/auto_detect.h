#pragma once
// The running automatic search: one probe at a time on the main window's port (ComPortMain), driven by the
// answers and time-outs that the port's trigger handler hands over, so that the window stays usable for
// CANCEL and CLOSE between probes. What it shows goes to a SearchView.
#include <string>
#include <vector>

#include "core/app_state.h"
#include "protocol/protocol_line.h"
#include "protocol/search_plan.h"

namespace tx {

class SearchView {
public:
    virtual ~SearchView() = default;
    virtual void ShowStatus(const std::string& text) = 0;          // AutoDetectLb
    virtual void ShowProgress(int value, int maximum) = 0;         // DetectBar
    virtual void ShowEstimate(const std::string& text) = 0;        // TimeStamp
    virtual void ShowSearching(bool searching) = 0;                // SetStartBt: "CANCEL" while searching
    virtual void EnableSet(bool enabled) = 0;                      // SETBt
    virtual void ClearResults() = 0;                               // the result table's columns 1 and 2
    // A find, in result row `row` (1 for the first): "0AH" and the label from its 7th character on.
    virtual void ShowFound(int row, const std::string& address, const std::string& protocol) = 0;
};

class AutoDetectSearch {
public:
    AutoDetectSearch(AppState& state, ProtocolLine& line, SearchView& view);
    ~AutoDetectSearch();  // a running search stops; the port's answer operation is taken back
    AutoDetectSearch(const AutoDetectSearch&) = delete;
    AutoDetectSearch& operator=(const AutoDetectSearch&) = delete;

    // START: opens the port on portNumber with the first combination and sends the first probe. A port
    // that cannot be opened ends the search at once with the port's reason in the status line.
    void Start(const SearchPresets& presets, int portNumber);
    // The same over any range of addresses within 1 to 247 instead of the address preset's.
    void Start(const SearchPresets& presets, int portNumber, const AddressRange& range);
    // CANCEL: "Search abort,Found n items", the port closed.
    void Cancel();
    // CLOSE of the panel: the search stops without a message, the port closed.
    void Stop();
    // The answer operation: PortAnswerText holds the answer to the outstanding probe (empty: none came).
    void OnAnswer();

    bool Searching() const { return searching_; }
    int FoundCount() const { return static_cast<int>(foundCombos_.size()); }
    // ComboIndex of each find, for result rows 1 on (index 0 is row 1). Every find is kept.
    const std::vector<int>& FoundCombos() const { return foundCombos_; }
    int ProbeAddress() const { return probeAddress_; }
    int ComboIndex() const { return comboIndex_; }
    int ProbeCount() const { return probeCount_; }
    int TotalProbes() const { return totalProbes_; }
    const std::string& ComboLabel() const { return comboLabel_; }
    const AddressRange& Range() const { return range_; }
    // Why the last search ended early when its port was lost (an adapter unplugged); empty otherwise.
    const std::string& LostPort() const { return lostPort_; }
    // Why the last search ended early when a probe came back as itself with echo off: the adapter echoes,
    // and every answer would come behind the echo; empty otherwise.
    const std::string& EchoProblem() const { return echoProblem_; }

private:
    void NextProbe();
    void SendProbe();
    void EndSearch();

    AppState& state_;
    ProtocolLine& line_;
    SearchView& view_;

    bool searching_ = false;
    SearchPresets presets_;
    AddressRange range_;
    int probeAddress_ = 1;
    int comboIndex_ = 0;
    int probeCount_ = 0;
    int totalProbes_ = 0;
    std::vector<int> foundCombos_;
    std::string comboLabel_;
    std::string lostPort_;
    std::string echoProblem_;
};

}  // namespace tx
