#pragma once
// txsim as a child process for the integration tests: started with its device specs, its printed device
// path read with a time limit, and stopped with SIGTERM (then SIGKILL) when the object goes.
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace tx::testing {

class TxsimProcess {
public:
    // extra: further txsim options, e.g. --echo. With --tcp the bus is also served on the loopback, and its
    // address follows the device path on the second line.
    explicit TxsimProcess(const std::vector<std::string>& deviceSpecs, const QStringList& extra = {}) {
        QStringList args{"--exit-with-parent"};
        args << extra;
        for (const std::string& spec : deviceSpecs) args << "--device" << QString::fromStdString(spec);
        const bool tcp = extra.contains(QStringLiteral("--tcp"));
        process_.start(QStringLiteral(TXSIM_PATH), args);
        if (!process_.waitForStarted(5000)) return;
        // The first line is the device path; nothing else is printed before it.
        while (!process_.canReadLine() && process_.state() == QProcess::Running) {
            if (!process_.waitForReadyRead(5000)) break;
        }
        if (process_.canReadLine()) path_ = process_.readLine().trimmed().toStdString();
        while (tcp && !process_.canReadLine() && process_.state() == QProcess::Running) {
            if (!process_.waitForReadyRead(5000)) break;
        }
        if (tcp && process_.canReadLine()) tcpAddress_ = process_.readLine().trimmed().toStdString();
        if (tcp && tcpAddress_.empty()) path_.clear();
    }
    ~TxsimProcess() { Stop(); }
    TxsimProcess(const TxsimProcess&) = delete;
    TxsimProcess& operator=(const TxsimProcess&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::string& DevicePath() const { return path_; }
    const std::string& TcpAddress() const { return tcpAddress_; }  // tcp://127.0.0.1:PORT
    // What txsim wrote on stderr (why it did not start).
    std::string Errors() { return process_.readAllStandardError().toStdString(); }

    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    QProcess process_;
    std::string path_;
    std::string tcpAddress_;
};

}  // namespace tx::testing
