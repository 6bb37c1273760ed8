#pragma once
// txcli run as a user runs it, for the integration tests: its exit code and what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace tx {

struct CliResult {
    int Code = -1;  // -1: it crashed or did not end within the limit
    std::string Out;
    std::string Err;
};

// With `environment` given, txcli runs with those variables added to the test's; `input` goes to its
// standard input, which is closed after it.
inline CliResult RunTxcli(const std::vector<std::string>& args, int limitMs = 15000,
                          const std::vector<std::pair<QString, QString>>& environment = {},
                          const QByteArray& input = {}) {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    QProcess process;
    if (!environment.empty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment) variables.insert(name, value);
        process.setProcessEnvironment(variables);
    }
    process.start(QStringLiteral(TXCLI_PATH), list);
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    CliResult result;
    if (!process.waitForFinished(limitMs)) {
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
