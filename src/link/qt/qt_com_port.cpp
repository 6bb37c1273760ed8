#include "link/qt/qt_com_port.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tx {

std::string DeviceGroupName(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> scratch(4096);
    if (::getgrgid_r(info.st_gid, &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

bool IsPseudoTerminal(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    return std::string(resolved).rfind("/dev/pts/", 0) == 0;
}

bool IsNoSerialPort(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;  // missing: that is reported as such
    if (!S_ISCHR(info.st_mode)) return true;             // a folder, a file, a named pipe
    // /dev/tty stands for the terminal of whoever runs the program: frames sent there land on the screen.
    struct stat terminal {};
    return ::stat("/dev/tty", &terminal) == 0 && S_ISCHR(terminal.st_mode) && terminal.st_rdev == info.st_rdev;
}

namespace {

// Whether a character device that the serial port refused is a terminal at all (/dev/null is not). Only asked
// after the refusal, so a real port is not opened twice; unknown (a busy or locked port) counts as a terminal.
bool IsTerminalOrUnknown(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    return terminal;
}

}  // namespace

QtComPort::QtComPort(Resolver resolve, QObject* parent) : QtComPort(std::move(resolve), new QSerialPort, parent) {}

QtComPort::QtComPort(Resolver resolve, QSerialPort* serial, QObject* parent)
    : IoDevicePort(serial, parent), resolve_(std::move(resolve)), serial_(serial) {
    connect(serial_, &QSerialPort::errorOccurred, this, &QtComPort::OnError);
}

QtComPort::~QtComPort() {
    handler_ = nullptr;
    Close();
}

std::string QtComPort::DevicePath() const {
    if (!devicePath_.empty()) return devicePath_;
    return resolve_ ? resolve_(portNumber_) : std::string{};
}

void QtComPort::SetLineSettings(const LineSettings& settings) {
    settings_ = settings;
    switch (settings.ParityCode) {
        case 0: parity_ = QSerialPort::NoParity; break;
        case 1: parity_ = QSerialPort::EvenParity; break;
        case 2: parity_ = QSerialPort::OddParity; break;
        default: break;  // 3: the parity stays as it was
    }
    if (serial_->isOpen()) ApplyLineSettings();
}

bool QtComPort::Harmless(bool applied) {
    if (applied) return true;
    if (isPty_ && serial_->error() == QSerialPort::UnsupportedOperationError) {
        serial_->clearError();
        return true;
    }
    return false;
}

void QtComPort::ApplyLineSettings() {
    const auto dataBits = static_cast<QSerialPort::DataBits>(settings_.DataBits);
    const auto stopBits = settings_.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
    bool ok = Harmless(serial_->setBaudRate(settings_.BaudRate));
    ok = Harmless(serial_->setDataBits(dataBits)) && ok;
    ok = Harmless(serial_->setParity(parity_)) && ok;
    ok = Harmless(serial_->setStopBits(stopBits)) && ok;
    ok = Harmless(serial_->setFlowControl(QSerialPort::NoFlowControl)) && ok;
    if (!ok && serial_->isOpen()) {
        errorText_ = "Cannot set the line settings of " + openPath_ + ": " + serial_->errorString().toStdString();
        serial_->clearError();
    }
}

std::string QtComPort::OpenFailureText(const std::string& path) const {
    const std::string head = "Cannot open " + path + ": ";
    const QSerialPort::SerialPortError error = serial_->error();
    if (error == QSerialPort::DeviceNotFoundError || ::access(path.c_str(), F_OK) != 0) {
        return head + "no such serial port";
    }
    if (!IsTerminalOrUnknown(path)) return head + "not a serial port";
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        // Name the group only when its members may read and write the device (crw------- grants nobody).
        struct stat info {};
        const bool groupMayUse = ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IRGRP) != 0 &&
                                 (info.st_mode & S_IWGRP) != 0;
        const std::string group = groupMayUse ? DeviceGroupName(path) : std::string{};
        if (group.empty()) return head + "permission denied";
        return head + "permission denied; members of the group \"" + group +
               "\" may use it (add your user to that group and log in again)";
    }
    // Accessible, yet refused: another program holds it (its lock file, or exclusive use of the device).
    // Qt reports a lock held elsewhere without an error code.
    if (error == QSerialPort::PermissionError || error == QSerialPort::NoError ||
        error == QSerialPort::UnknownError) {
        return head + "the port is in use by another program";
    }
    return head + serial_->errorString().toStdString();
}

bool QtComPort::Open() {
    if (serial_->isOpen()) return true;
    errorText_.clear();
    openPath_ = DevicePath();
    if (openPath_.empty()) {
        errorText_ = "COM" + std::to_string(portNumber_) + " has no serial device";
        return false;
    }
    if (IsNoSerialPort(openPath_)) {
        errorText_ = "Cannot open " + openPath_ + ": not a serial port";
        return false;
    }
    isPty_ = IsPseudoTerminal(openPath_);
    serial_->setPortName(QString::fromStdString(openPath_));
    if (isPty_) {
        // A pseudo-terminal carries 8 data bits without parity whatever it is asked, and the C library
        // refuses a request for 7 bits or parity with "Invalid argument" when nothing else of the line
        // changes with it: so it is whenever the last client left the line as the open would set it (one
        // killed before it could restore it). Opened as what it carries, it opens whatever was left; the
        // settings asked for follow once it is open, where their refusal is harmless.
        serial_->setDataBits(QSerialPort::Data8);
        serial_->setParity(QSerialPort::NoParity);
        serial_->setBaudRate(settings_.BaudRate);
        serial_->setStopBits(settings_.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        serial_->setFlowControl(QSerialPort::NoFlowControl);
    } else {
        ApplyLineSettings();  // stored until the port opens, then applied by the open itself
    }
    errorText_.clear();
    if (!serial_->open(QIODevice::ReadWrite)) {
        errorText_ = OpenFailureText(openPath_);
        serial_->clearError();
        return false;
    }
    if (isPty_) ApplyLineSettings();
    // Control lines on, as the port component had them; a pseudo-terminal or a bare adapter may not have
    // them, which changes nothing for the half-duplex bus.
    serial_->setDataTerminalReady(true);
    serial_->setRequestToSend(true);
    serial_->clearError();
    input_.clear();
    return true;
}

void QtComPort::Close() {
    ResetReceive();
    if (serial_->isOpen()) serial_->close();
}

void QtComPort::SendBlock(const std::uint8_t* bytes, int length) {
    if (!serial_->isOpen() || length <= 0) return;
    // A request is a few dozen bytes and the driver's output buffer is empty between transactions: write
    // it to the device at once. QSerialPort would only arm its write notifier and write on a later turn
    // of the event loop, which costs a wake-up and a turn for every request. What the driver does not take
    // now (or anything still queued before it, to keep the order) goes through QSerialPort's buffer.
    int done = 0;
    if (serial_->bytesToWrite() == 0) {
        const ssize_t written = ::write(static_cast<int>(serial_->handle()), bytes, static_cast<std::size_t>(length));
        if (written > 0) done = static_cast<int>(written);
    }
    if (done < length) serial_->write(reinterpret_cast<const char*>(bytes + done), length - done);
}

void QtComPort::DiscardBelow() {
    // Inside a DataAvailable event Qt has just read the driver empty: a byte that comes after that is as
    // late as one that comes after a flush, so the flush (a system call for every request sent from an
    // answer handler) would buy nothing there.
    if (DeviceDrained()) return;
    if (!serial_->clear(QSerialPort::Input)) serial_->clearError();
}

int QtComPort::HangUpError() const {
    struct termios mode {};
    return ::tcgetattr(static_cast<int>(serial_->handle()), &mode) == 0 ? 0 : errno;
}

void QtComPort::OnError(QSerialPort::SerialPortError error) {
    if (dropQueued_) return;
    // A device that has gone (adapter unplugged, the other end of a pseudo-terminal closed) is hung up: its
    // read notification keeps firing and every read returns end of file, which Qt reports with the kind of
    // error that the errno of some earlier, unrelated call gives - a ResourceError only by chance, often a
    // ReadError. A hung-up device no longer gives its terminal attributes; after a passing read error it does.
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && HangUpError() != 0)) return;
    dropQueued_ = true;
    QMetaObject::invokeMethod(this, &QtComPort::DropPort, Qt::QueuedConnection);
}

void QtComPort::DropPort() {
    dropQueued_ = false;
    if (!serial_->isOpen()) return;
    // Qt's text may stem from that unrelated errno; the device's own refusal says what happened.
    const int refusal = HangUpError();
    errorText_ = "Lost the serial port " + openPath_ + ": " +
                 (refusal != 0 ? std::string(std::strerror(refusal)) : serial_->errorString().toStdString());
    // The triggers stay: an armed one ends the request in progress as a time-out.
    input_.clear();
    serial_->close();
    serial_->clearError();
}

}  // namespace tx
