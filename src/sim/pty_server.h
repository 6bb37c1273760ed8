#pragma once
// Serves a bus of simulated controllers on a pseudo-terminal: a thread reads what a client writes to
// the slave side, feeds it to the bus at the baud rate the client set, and writes the answers back
// after each controller's delay; with the wire time on, also no faster than a real line of that baud
// rate would carry the request and the answer.
//
// When the last client closes the device (also one that was killed and never restored the line), the line
// is made as the first client found it: raw, 9600 baud, not held for exclusive use, nothing queued.
//
// What a pseudo-terminal can tell: the client's baud rate (tcgetattr on the master returns the
// settings the slave side set). On Linux a pty carries neither 7 data bits nor parity (the kernel
// keeps CS8 and drops PARENB), so data bits and parity can never be compared; the stop bits would be
// visible, but a real receiver does not judge them either, so they are not compared. A controller's
// data bits, parity and stop bits therefore only show in its settings register.
#include <termios.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "sim/bus_faults.h"
#include "sim/device_description.h"
#include "sim/serving_thread.h"
#include "sim/sim_bus.h"

namespace tx::sim {

class PtyServer {
public:
    // clock: nullptr for the system's clock. linkPath: when not empty, a symbolic link to the slave
    // device is made there (replacing an older symbolic link, never any other file) and removed by Stop.
    PtyServer(const std::vector<DeviceSpec>& devices, std::uint16_t unlockCode, std::string linkPath = {},
              const Clock* clock = nullptr);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Before Start: pace the answers at the wire time of the line (see sim/wire_time.h).
    void SetWireTime(bool on) { wireTime_ = on; }
    // Before Start: give back every byte the client writes, at once and before any answer, as an adapter
    // whose receiver hears its own transmitter does.
    void SetEcho(bool on) { echo_ = on; }
    // Before Start: a faulty bus (sim/bus_faults.h); each answer that meets a fault gives one line in log
    // (when not null): "answer N: faults", N counting every answer from 1.
    void SetFaults(const FaultOptions& options, std::FILE* log);

    // Opens the pseudo-terminal, makes the link and starts serving; false with a one-line reason.
    bool Start(std::string& error);
    // Stops serving, removes the link and closes the pseudo-terminal. Safe to call more than once.
    void Stop();

    bool Running() const { return serving_.Running(); }
    const std::string& SlavePath() const { return slavePath_; }
    // The link when one was asked for, else the slave device.
    const std::string& DevicePath() const { return linkPath_.empty() ? slavePath_ : linkPath_; }
    SimBus& Bus() { return bus_; }

private:
    void Serve();
    void WriteAnswer(const std::uint8_t* bytes, std::size_t count);
    bool Answer(const SimAnswer& answer, int baudRate, std::int64_t requestMs);  // false: stopped
    bool WritePaced(const SimAnswer& answer, int baudRate, std::int64_t requestMs);  // false: stopped
    int LineBaudRate();
    void CloseAll();
    struct WatchEvents {
        bool Closed = false;
        bool Opened = false;
    };
    WatchEvents DrainWatch();  // what the watch gathered since it was last read
    void FollowClients();  // reads the closes of the device; resets the line when the last client has gone
    bool LineInUse() const;  // some process other than the server has the device open
    void ResetLine();

    std::unique_ptr<Clock> ownClock_;
    const Clock& clock_;
    SimBus bus_;
    std::string linkPath_;
    std::string slavePath_;
    bool linkMade_ = false;
    bool wireTime_ = false;
    bool echo_ = false;
    std::optional<BusFaults> faults_;
    std::FILE* faultLog_ = nullptr;
    int master_ = -1;
    int slave_ = -1;  // kept open so the master never sees a hang-up between clients
    int watch_ = -1;  // inotify: clients opening and closing the device
    termios fresh_{};  // the line as a client first finds it
    ServingThread serving_;
};

// The baud rate of a termios speed code, or 0 for one the controllers cannot have.
int BaudOfSpeed(unsigned speed);

}  // namespace tx::sim
