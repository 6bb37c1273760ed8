#pragma once
// txcli as a child process for the integration tests: its exit code and what it printed.
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace tx {

struct CliResult {
    int Code = -1;
    std::string Out;
    std::string Err;
};

inline CliResult RunTxcli(const std::vector<std::string>& args, int timeoutMs = 15000) {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    QProcess process;
    process.start(QStringLiteral(TXCLI_PATH), list);
    CliResult result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}

}  // namespace tx
