/*
 * Runs a controller re-configuration as a chain of single requests on the main window's port, each
 * answer coming back through the AnswerOperation that Start installs. Start identifies the
 * controller at its present settings, PhaseStep picks the next phase, and GoOn sends that phase's
 * request or ends the change. OnAnswer routes each answer by the waiting_ state to
 * OnIdentification, OnEcho or OnConfirmation. Message windows pause the chain until MessageClosed.
 * Succeed and Fail both end in End, which closes the port and takes the answer operation back. The
 * free functions pack and unpack settings words and check the address box.
 */
#include "protocol/device_change.h"

#include <algorithm>

#include "core/message_texts.h"
#include "monitor/monitor_answer.h"
#include "protocol/protocol_link.h"

namespace tx {

namespace {

// Value written to kSyncRegister to start the synchronisation.
constexpr int kSyncCommand = 1;
// The identification read the monitor sends first: function 103, three words from register 0x0012.
constexpr int kIdentificationRegister = 0x0012;
constexpr int kIdentificationWords = 3;
// Returned by UpdateMessageMs: the Changing window stays 500 ms, the Synchronised one 3000 ms.
constexpr int kChangingMs = 500;
constexpr int kSynchronisedMs = 3000;
// Digits left after leading zeros are skipped, so "007" is a one-digit address.
constexpr int kLongestAddressText = 3;

// Baud digit (9600, 19200, 38400, 4800, 2400) to the device's code (0 2400 ... 4 38400).
constexpr std::array<int, kBaudDigits> kDeviceBaudCode = {2, 3, 4, 1, 0};
// Parity digit (odd, even, none) to the device's code (0 none, 1 even, 2 odd).
constexpr std::array<int, kParityDigits> kDeviceParityCode = {2, 1, 0};

}  // namespace

// Example: Length 1, Baud digit 0 (9600), Parity digit 2 (none), Framing 1, Stop 0 gives 0x20 |
// 0x00 | 0x02 | 0x01 = 0x23.
std::uint8_t DeviceSettingsByte(const ComboDigits& s) {
    int byte = 0;
    if (s.Length == 0) byte |= 0x80;
    // The modulo keeps an out-of-range digit inside the table, so Baud 7 reads as digit 2.
    byte |= kDeviceBaudCode[static_cast<std::size_t>(s.Baud % kBaudDigits)] << 4;
    byte |= kDeviceParityCode[static_cast<std::size_t>(s.Parity % kParityDigits)] << 2;
    if (s.Framing == 1) byte |= 0x02;
    if (s.Stop == 0) byte |= 0x01;
    return static_cast<std::uint8_t>(byte);
}

// Example: new address 5 with the settings byte 0x23 gives 0x0500 | 0x23 = 0x0523, that is 1315.
int DeviceSettingsValue(int newAddress, const ComboDigits& settings) {
    return ((newAddress & 0xFF) << 8) | DeviceSettingsByte(settings);
}

// Traces: "007" is accepted as 7. "1234" has four significant digits and is written back. "0000"
// leaves no significant digit, reads as 0 and is written back. "" returns with both flags false.
// The three-digit limit also keeps std::stoi far from overflow.
AddressEdit EditAddress(const std::string& text, int lastAccepted) {
    AddressEdit edit;
    edit.Value = lastAccepted;
    if (text.empty()) return edit;
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // More digits than the box holds can only be a paste; leading zeros of a short text are fine.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (!digitsOnly || text.size() - first > kLongestAddressText) {
        edit.WriteBack = true;
        return edit;
    }
    const int value = first == text.size() ? 0 : std::stoi(text.substr(first));
    if (value < kLowestDeviceAddress || value > kHighestAddress) {
        edit.WriteBack = true;
        return edit;
    }
    edit.Accepted = true;
    edit.Value = value;
    return edit;
}

// This word's layout is not the settings byte's: framing is bit 7 and data length bit 1. Example:
// 0x25 gives Framing 0, Stop 1, baud field 2 (digit 0, 9600), parity field 1 (digit 1, even) and
// Length 0.
ComboDigits DigitsOfSettingsWord(std::int32_t word) {
    // The word's baud field lists 2400, 4800, 9600, 19200, 38400 (a larger field reads as 38400); its parity
    // field none, even, odd (3 reads as odd), as the dialog's groups show them.
    constexpr std::array<int, kBaudDigits> kBaudDigitOfField = {4, 3, 0, 1, 2};
    constexpr std::array<int, kParityDigits> kParityDigitOfField = {2, 1, 0};
    ComboDigits d;
    d.Framing = (word & 0x80) != 0 ? 1 : 0;
    d.Stop = word & 1;
    // std::min clamps baud fields 5 to 7 to 38400 and parity field 3 to odd, so the index stays
    // inside the table.
    d.Baud = kBaudDigitOfField[static_cast<std::size_t>(std::min((word >> 4) & 7, kBaudDigits - 1))];
    d.Parity = kParityDigitOfField[static_cast<std::size_t>(std::min((word >> 2) & 3, kParityDigits - 1))];
    d.Length = (word >> 1) & 1;
    return d;
}

int UpdateMessageMs(UpdateMessage message) {
    return message == UpdateMessage::Changing ? kChangingMs : kSynchronisedMs;
}

// The address always comes first. An unknown model gets kNoKnownModel; a known one is named by its
// single code character.
std::string NoSettingsRegisterText(int address, ModelCode model) {
    std::string text = msg::kControllerAtAddress + std::to_string(address);
    if (!IsKnownModel(model)) return text + msg::kNoKnownModel;
    return text + msg::kIsModel + std::string(1, model) + msg::kNoSettingsRegister;
}

std::string WrittenButNoAnswerText(int newAddress) {
    return msg::kWrittenButNoAnswer + std::to_string(newAddress) + msg::kWrittenButNoAnswerEnd;
}

DeviceChange::DeviceChange(AppState& state, ProtocolLine& line, DeviceChangeView& view)
    : state_(state), line_(line), view_(view) {}

DeviceChange::~DeviceChange() {
    if (running_) Stop();
}

// The answer operation is installed before the first send so that the identification's answer
// reaches OnAnswer. phase_ 0 makes the first PhaseStep decide whether a write is needed.
void DeviceChange::Start(const DeviceChangeOrder& order) {
    order_ = order;
    syncDone_ = false;
    running_ = true;
    view_.EnablePanel(false);
    view_.ShowStatus(msg::kDeviceProtocolChanging);
    line_.AnswerOperation = [this] { OnAnswer(); };
    phase_ = 0;
    identifyRepeated_ = false;
    // Whatever is asked, the controller is first identified where the operator says it is.
    SendIdentification(Waiting::Identification);
}

// Traces: same address and settings without Sync goes 0 to 2 to 3 and succeeds at once. A new
// address with Sync goes 0 to 1 and, after the confirmation, 1 to 2. After the sync echo, phase 2
// stays 2 here and moves to 3 because syncDone_ is now set.
void DeviceChange::PhaseStep() {
    if (phase_ == 0) {
        const bool nothingToWrite = order_.CurrentAddress == order_.NewAddress && order_.Current == order_.After;
        phase_ = nothingToWrite ? 2 : 1;
    } else if (phase_ == 1) {
        phase_ = 2;
    }
    if (phase_ == 2 && (!order_.Sync || syncDone_)) phase_ = 3;
    GoOn();
}

void DeviceChange::GoOn() {
    view_.ShowPhase(phase_);
    if (phase_ == 1 || phase_ == 2) {
        SendPhaseRequest();
        return;
    }
    // Only a finished synchronisation shows its message first; MessageClosed then calls Succeed.
    if (order_.Sync && syncDone_) {
        waiting_ = Waiting::MessageBeforeSuccess;
        view_.ShowUpdateMessage(UpdateMessage::Synchronised);
        return;
    }
    Succeed();
}

// waiting_ is read before running_ is checked. Closing any other message, or closing after End,
// does nothing. confirmTries_ is reset here so each confirmation round gets kConfirmAttempts
// identifications.
void DeviceChange::MessageClosed() {
    const Waiting was = waiting_;
    if (!running_) return;
    if (was == Waiting::MessageBeforeConfirm) {
        waiting_ = Waiting::Nothing;
        confirmTries_ = 0;
        SendIdentification(Waiting::Confirmation);
    } else if (was == Waiting::MessageBeforeSuccess) {
        waiting_ = Waiting::Nothing;
        Succeed();
    }
}

// The port is opened at order_.Current on every request, so after a good write the requests go out
// at the new settings. When the port cannot be opened, Fail has already ended the change by the
// time false is returned.
bool DeviceChange::Send(int function, int reg, int value, Waiting waiting) {
    // The port speaks the device's present settings; a settings write carries the settings to come.
    const bool rtu = order_.Current.Framing == 1;
    const int combo = ComboIndexOf(order_.Current);
    const LineSettings line = LineSettingsOfCombo(combo);
    SerialLink& link = line_.Link;
    if (!link.Open(CommSettingsOfCombo(order_.PortNumber, combo))) {
        Fail(link.ErrorText());
        return false;
    }
    link.ApplyLineSettings(line);
    link.SetRtu(rtu);
    state_.CommSettings.IsRtu = rtu;

    // The request stays in request_ because the answer checks compare against it.
    requestLength_ = BuildRequest(rtu, order_.CurrentAddress, function, reg, value, request_);
    // Cleared so that an empty text afterwards means no answer came within the time-out.
    state_.PortAnswerText.clear();
    SendOptions options;
    options.TimeoutTicks = ProtocolTimeoutTicks(ProtocolRequestKind::DeviceSetting);
    waiting_ = waiting;
    link.Send(request_, requestLength_, options);
    return true;
}

void DeviceChange::SendIdentification(Waiting waiting) {
    Send(kFunctionIdentify, kIdentificationRegister, kIdentificationWords, waiting);
}

void DeviceChange::SendPhaseRequest() {
    if (phase_ == 1) {
        Send(kFunctionWrite, kSettingsRegister, DeviceSettingsValue(order_.NewAddress, order_.After), Waiting::Answer);
    } else {
        Send(kFunctionWrite, kSyncRegister, kSyncCommand, Waiting::Answer);
    }
}

// Answers that arrive in the message states or after End are dropped. waiting_ is cleared before
// the handlers run, so a second answer to the same request is ignored.
void DeviceChange::OnAnswer() {
    const Waiting was = waiting_;
    if (was != Waiting::Identification && was != Waiting::Answer && was != Waiting::Confirmation) return;
    waiting_ = Waiting::Nothing;
    if (line_.Link.PortLost()) {
        // The adapter was unplugged: say so rather than blame the device; the port is closed.
        Fail(line_.Link.ErrorText());
        return;
    }
    if (was == Waiting::Identification) {
        OnIdentification();
    } else if (was == Waiting::Confirmation) {
        OnConfirmation();
    } else {
        OnEcho();
    }
}

// A ModelA verdict counts as model A without reading any words. A known model other than C sets
// the failure text but is still returned, which is why callers compare with kModelC.
ModelCode DeviceChange::IdentifiedModelOfAnswer(std::string& failure) {
    const LinkResult& result = line_.LastResult;
    if (result.End == LinkEnd::EchoFault) {
        failure = EchoFaultText(result.Echo);
        return kModelUnknown;
    }
    if (result.Count == 0) {
        failure = msg::kTimeoutErrorFailToChange;
        return kModelUnknown;
    }
    const MonitorAnswer answer = CheckMonitorAnswer(line_.Link.IsRtu(), order_.CurrentAddress, true, request_,
                                                    requestLength_, result.Bytes.data(), result.Count);
    ModelCode model = kModelA;
    if (answer.Verdict != MonitorVerdict::ModelA) {
        if (answer.Verdict != MonitorVerdict::Good || answer.WordCount < 2) {
            failure = msg::kDataErrorFailToChange;
            return kModelUnknown;
        }
        model = IdentifiedModel(answer.Words[0], answer.Words[1]);
    }
    if (model != kModelC) failure = NoSettingsRegisterText(order_.CurrentAddress, model);
    return model;
}

// Echo faults and empty answers count as the device's own result, so those fail at once instead of
// being retried.
bool DeviceChange::AnswerOfAnother() const {
    const LinkResult& result = line_.LastResult;
    if (result.End == LinkEnd::EchoFault || result.Count == 0) return false;
    return NotThisRequestsAnswer(CheckMonitorAnswer(line_.Link.IsRtu(), order_.CurrentAddress, true, request_,
                                                    requestLength_, result.Bytes.data(), result.Count));
}

void DeviceChange::OnIdentification() {
    std::string failure;
    if (IdentifiedModelOfAnswer(failure) == kModelC) {
        PhaseStep();
        return;
    }
    // Nothing is written yet: a line that another client left with its answer on the way is waited for
    // (the link settles) and the device asked once more.
    if (!identifyRepeated_ && AnswerOfAnother()) {
        identifyRepeated_ = true;
        line_.Link.RejectAnswer();
        SendIdentification(Waiting::Identification);
        return;
    }
    Fail(failure);
}

void DeviceChange::OnConfirmation() {
    std::string failure;
    if (IdentifiedModelOfAnswer(failure) == kModelC) {
        PhaseStep();
        return;
    }
    // With kConfirmAttempts 3, tries 1 and 2 ask again and the third miss fails, so at most three
    // identifications are made at the new settings.
    if (++confirmTries_ < kConfirmAttempts) {
        // Bytes that were no answer may have an answer behind them: the line settles first.
        if (line_.LastResult.Count > 0) line_.Link.RejectAnswer();
        SendIdentification(Waiting::Confirmation);
        return;
    }
    // CurrentAddress already holds the new address here, because OnEcho moved it.
    Fail(WrittenButNoAnswerText(order_.CurrentAddress));
}

void DeviceChange::OnEcho() {
    const LinkResult& result = line_.LastResult;
    if (result.End == LinkEnd::EchoFault) {
        Fail(EchoFaultText(result.Echo));
        return;
    }
    const std::string& text = state_.PortAnswerText;
    if (text.empty()) {
        Fail(msg::kTimeoutErrorFailToChange);
        return;
    }
    if (!DeviceSettingEchoMatches(text, request_, requestLength_, line_.Link.IsRtu())) {
        Fail(msg::kDataErrorFailToChange);
        return;
    }
    // The echo of the synchronise command: the change moves on to phase 3.
    if (phase_ == 2) {
        syncDone_ = true;
        PhaseStep();
        return;
    }
    // The device has taken its new address and settings; half a second for it to change over, then it is
    // asked at them whether it answers there.
    order_.CurrentAddress = order_.NewAddress;
    order_.Current = order_.After;
    view_.ShowDeviceTook(order_.CurrentAddress, order_.Current);
    waiting_ = Waiting::MessageBeforeConfirm;
    view_.ShowUpdateMessage(UpdateMessage::Changing);
}

void DeviceChange::Succeed() {
    End();
    view_.EnablePanel(true);
    view_.ShowStatus(msg::kSetProtocolSuccess);
}

void DeviceChange::Fail(const std::string& text) {
    End();
    view_.EnablePanel(true);
    view_.ShowStatus(text);
}

void DeviceChange::Stop() { End(); }

// Clearing AnswerOperation keeps a late answer from reaching a finished change; running_ false
// makes MessageClosed ignore a window still open.
void DeviceChange::End() {
    running_ = false;
    waiting_ = Waiting::Nothing;
    line_.AnswerOperation = nullptr;
    if (line_.Link.IsOpen()) line_.Link.Close();
}

}  // namespace tx
