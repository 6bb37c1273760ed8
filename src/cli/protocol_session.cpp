#include "cli/protocol_session.h"
#include "cli/trace_option.h"
#include "protocol/protocol_link.h"

#include <QCoreApplication>


namespace tx::cli {
namespace {

constexpr int kLongestTransactionMs = 10000;

// QCoreApplication keeps a reference to its argument count, so both live as long as the program.
int gSessionArgc = 1;
char gSessionName[] = "txcli";
char* gSessionArgv[] = {gSessionName, nullptr};

}  // namespace

ProtocolSession::ProtocolSession(const std::string& path, EchoMode echo) {
    if (QCoreApplication::instance() == nullptr) {
        app_ = std::make_unique<QCoreApplication>(gSessionArgc, gSessionArgv);
    }
    loop_ = std::make_unique<QEventLoop>();
    watchdog_ = std::make_unique<QTimer>();
    port_ = std::make_unique<DevicePort>(nullptr);
    port_->SetDevicePath(path);
    link_ = std::make_unique<SerialLink>(*port_, clock_, ProtocolLinkPolicy(), &State.PortOwner);
    link_->SetTrafficSink(TraceSink());
    link_->SetEchoMode(echo);
    State.Config.Echo = echo;
    line_ = std::make_unique<ProtocolLine>(*link_);
    link_->SetAnswerHandler([this](const LinkResult& result) {
        watchdog_->start(kLongestTransactionMs);
        // Noted before the answer is handled: a device change ends on it and closes the port.
        if (link_->PortLost() && lostPort_.empty()) lostPort_ = link_->ErrorText();
        DeliverProtocolAnswer(State, *line_, result);
    });
    watchdog_->setSingleShot(true);
    QObject::connect(watchdog_.get(), &QTimer::timeout, loop_.get(), [this] {
        stalled_ = true;
        loop_->quit();
    });
}

ProtocolSession::~ProtocolSession() {
    line_->AnswerOperation = nullptr;
    link_.reset();  // closes the port before the port and the application go
    port_.reset();
}

bool ProtocolSession::Run() {
    stalled_ = false;
    watchdog_->start(kLongestTransactionMs);
    loop_->exec();
    watchdog_->stop();
    return !stalled_;
}

ComboDigits DigitsOfSettings(const CommSettings& settings) {
    return DigitsOfLine(LineSettingsOf(settings), settings.IsRtu);
}

}  // namespace tx::cli
