#pragma once
// Re-configuring a controller: writing a new address and line settings into register 0x470B, and, when
// asked, the synchronise command (0x4722 = 1) by which the controller gives the devices after it the same
// settings with consecutive addresses. Runs on the main window's port, one request at a time:
//   phase 0 start: the controller is identified at its present address and settings, and only a model C
//                  (the one model with these registers; on A and B they are other parameters) goes on
//   phase 1 write the new settings, wait half a second, identify the controller at its new address and
//           settings (a few tries)
//   phase 2 synchronise (only when asked)
//   phase 3 done: "SET Protocol Success"
// The identification first also lets an adapter's echo in auto be learnt from a request whose answer never
// repeats it, before the write, whose answer does.
// A failure leaves the phase as it was; SET again starts from phase 0, which after a good phase 1 finds
// nothing more to write and goes straight to the synchronisation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "device/bus_address.h"
#include "device/model_code.h"
#include "link/frame_codec.h"
#include "protocol/protocol_line.h"
#include "protocol/search_plan.h"

namespace tx {

inline constexpr int kSettingsRegister = 0x470B;
inline constexpr int kSyncRegister = 0x4722;
inline constexpr int kLowestDeviceAddress = kLowestAddress;
// Identifications at the new settings before the change is called failed.
inline constexpr int kConfirmAttempts = 3;

// Settings byte of register 0x470B's low byte: bit 7 one for 7 data bits, bits 6-4 baud (0 2400, 1 4800,
// 2 9600, 3 19200, 4 38400), bits 3-2 parity (0 none, 1 even, 2 odd), bit 1 RTU, bit 0 one for 1 stop bit.
std::uint8_t DeviceSettingsByte(const ComboDigits& settings);
int DeviceSettingsValue(int newAddress, const ComboDigits& settings);  // new address x 256 + settings byte

// An address box after an edit. A text of digits from 1 to 247 is the new accepted value; any other
// character, or any other number, writes the last accepted value back into the box (an address above 247
// could never be polled again); an empty text is left alone.
struct AddressEdit {
    bool Accepted = false;   // Value is the new accepted value
    bool WriteBack = false;  // the box shows Value, the last accepted value, again
    int Value = 1;
};
AddressEdit EditAddress(const std::string& text, int lastAccepted);

// The settings presets filled from the PC's word (device mode): framing bit 7, stop bit 0, baud bits 4-6,
// parity 0 none / 1 even / 2 odd, data bit 1.
ComboDigits DigitsOfSettingsWord(std::int32_t word);

// Why a change ends before anything is written, or after the write without the controller answering.
std::string NoSettingsRegisterText(int address, ModelCode model);  // model A, B or unknown
std::string WrittenButNoAnswerText(int newAddress);

enum class UpdateMessage { Changing, Synchronised };
// How long each message window stays up before the main window's timer closes it.
int UpdateMessageMs(UpdateMessage message);

// The message window that tells the operator what a device change is doing. It closes by itself (the main
// window's Timer1), then runs `closed`.
class UpdateMessageWindow {
public:
    virtual ~UpdateMessageWindow() = default;
    virtual void ShowUpdateMessage(UpdateMessage message, std::function<void()> closed) = 0;
    // Forgets a pending `closed`: whoever gave it is going away.
    virtual void ForgetClosed() = 0;
};

class DeviceChangeView {
public:
    virtual ~DeviceChangeView() = default;
    virtual void ShowStatus(const std::string& text) = 0;  // AutoDetectLb
    virtual void ShowPhase(int phase) = 0;                 // DetectBar, maximum 3
    virtual void EnablePanel(bool enabled) = 0;            // the search panel
    // A good write: the device has taken this address and these settings (BeforeAddr and presets); whether
    // it answers there is known when the change ends.
    virtual void ShowDeviceTook(int address, const ComboDigits& settings) = 0;
    // Shows the message window; the view calls DeviceChange::MessageClosed() once it has closed.
    virtual void ShowUpdateMessage(UpdateMessage message) = 0;
};

struct DeviceChangeOrder {
    int PortNumber = 0;
    int CurrentAddress = 1;  // BeforeAddr
    ComboDigits Current;     // the five presets: the device's present settings
    int NewAddress = 1;      // AfterAddr
    ComboDigits After;       // the five "after" boxes
    bool Sync = false;       // SyncChk
};

class DeviceChange {
public:
    DeviceChange(AppState& state, ProtocolLine& line, DeviceChangeView& view);
    ~DeviceChange();  // the port's answer operation is taken back
    DeviceChange(const DeviceChange&) = delete;
    DeviceChange& operator=(const DeviceChange&) = delete;

    // SET in device mode.
    void Start(const DeviceChangeOrder& order);
    // The answer operation: the line's LastResult and PortAnswerText hold the answer (empty: none came within
    // the time-out).
    void OnAnswer();
    // The message window has closed: the sequence goes on.
    void MessageClosed();
    // CLOSE: the port is closed; nothing further is sent.
    void Stop();

    int ChangePhase() const { return phase_; }
    bool SyncDone() const { return syncDone_; }
    bool Running() const { return running_; }

private:
    enum class Waiting {
        Nothing,
        Identification,  // at the present settings, before anything is written
        Answer,          // the echo of the write or of the synchronise command
        MessageBeforeConfirm,
        Confirmation,    // the identification at the new settings
        MessageBeforeSuccess,
    };

    void PhaseStep();
    void GoOn();  // the phase on the gauge, then its request, or the end
    void SendPhaseRequest();
    void SendIdentification(Waiting waiting);
    bool Send(int function, int reg, int value, Waiting waiting);  // at the present settings (order_.Current)
    // The identification's answer: the model, or kModelUnknown with the failure text in `failure`.
    ModelCode IdentifiedModelOfAnswer(std::string& failure);
    // Bytes came that are no answer of this device to the identification (another client's late answer).
    bool AnswerOfAnother() const;
    void OnIdentification();
    void OnConfirmation();
    void OnEcho();
    void Succeed();
    void Fail(const std::string& text);
    void End();

    AppState& state_;
    ProtocolLine& line_;
    DeviceChangeView& view_;

    DeviceChangeOrder order_;
    int phase_ = 0;
    bool syncDone_ = false;
    bool running_ = false;
    int confirmTries_ = 0;
    bool identifyRepeated_ = false;  // the first identification was asked once more
    Waiting waiting_ = Waiting::Nothing;
    std::uint8_t request_[kRequestBufferSize]{};
    int requestLength_ = 0;
};

}  // namespace tx
