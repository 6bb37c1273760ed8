#pragma once
// What the tools rely on of a serial port: line settings, open/close, one-shot timer triggers counted in
// 55 ms ticks, block send, byte read, and one trigger callback for "data available" and "timer expired".
// QtComPort implements it on the Qt event loop; tests use a scripted port.
#include <cstdint>
#include <functional>
#include <string>

namespace tx {

inline constexpr int kTickMs = 55;

struct LineSettings {
    int BaudRate = 9600;
    int DataBits = 7;
    int ParityCode = 1;  // 0 none, 1 even, 2 odd, 3 leave unchanged
    int StopBits = 1;
};

enum class TriggerKind { DataAvailable, TimerExpired };

class ComPort {
public:
    // kind DataAvailable: data = number of bytes waiting; kind TimerExpired: handle = the expired trigger.
    using TriggerHandler = std::function<void(TriggerKind kind, int handle, int data)>;

    virtual ~ComPort() = default;

    virtual void SetPortNumber(int number) = 0;  // COMn; the adapter maps it to a device
    virtual void SetLineSettings(const LineSettings& settings) = 0;
    virtual bool Open() = 0;  // false on failure, with ErrorText() saying why
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string ErrorText() const = 0;

    // Handle of a new one-shot timer, stopped. Handles are never reused and stay valid until Close().
    virtual int AddTimerTrigger() = 0;
    // activate: (re)start for the given ticks; otherwise stop without an event.
    virtual void SetTimerTrigger(int handle, int ticks, bool activate) = 0;

    virtual void SendBlock(const std::uint8_t* bytes, int length) = 0;  // queues and returns at once
    virtual int BytesWaiting() const = 0;
    virtual std::uint8_t ReadChar() = 0;  // next received byte; 0 when none is waiting
    virtual void DiscardInput() = 0;      // drops whatever has arrived and not been read

    virtual void SetTriggerHandler(TriggerHandler handler) = 0;
};

}  // namespace tx
