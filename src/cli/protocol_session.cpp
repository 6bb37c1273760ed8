#include "cli/protocol_session.h"

#include "cli/trace_option.h"
#include "protocol/protocol_link.h"

namespace tx::cli {

ProtocolSession::ProtocolSession(const std::string& path, EchoMode echo) {
    loop_ = std::make_unique<EventLoop>();
    port_ = std::make_unique<DevicePort>(nullptr);
    port_->SetDevicePath(path);
    link_ = std::make_unique<SerialLink>(*port_, clock_, ProtocolLinkPolicy(), &State.PortOwner);
    link_->SetTrafficSink(TraceSink());
    link_->SetEchoMode(echo);
    State.Config.Echo = echo;
    line_ = std::make_unique<ProtocolLine>(*link_);
    link_->SetAnswerHandler([this](const LinkResult& result) {
        loop_->Alive();
        // Noted before the answer is handled: a device change ends on it and closes the port.
        if (link_->PortLost() && lostPort_.empty()) lostPort_ = link_->ErrorText();
        DeliverProtocolAnswer(State, *line_, result);
    });
}

ProtocolSession::~ProtocolSession() {
    line_->AnswerOperation = nullptr;
    link_.reset();  // closes the port before the port and the application go
    port_.reset();
}

bool ProtocolSession::Run() { return loop_->Run(); }

void ProtocolSession::AwaitQuietLine(const CommSettings& settings) {
    // Opened here, the port stays open for the requests, which open it at these settings.
    if (!link_->Open(settings)) return;
    LoopPump pump(*loop_);
    cli::AwaitQuietLine(*port_, clock_, pump, settings.IsRtu, TraceSink());
}

ComboDigits DigitsOfSettings(const CommSettings& settings) {
    return DigitsOfLine(LineSettingsOf(settings), settings.IsRtu);
}

}  // namespace tx::cli
