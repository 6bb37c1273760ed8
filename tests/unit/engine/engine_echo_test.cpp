// The monitor through an adapter that echoes every request.
#include "core/message_texts.h"
#include "engine_test_support.h"

namespace tx::testing {
namespace {

using Strings = std::vector<std::string>;

class EngineEcho : public EngineTest {
protected:
    // The adapter gives back each request before the bus answers it.
    void EchoingAdapter() {
        override_ = [this](const Bytes& request) -> std::optional<Bytes> {
            Bytes all = request;
            if (silent_) return all;
            for (const sim::SimAnswer& a :
                 bus_->Feed(request.data(), static_cast<int>(request.size()), app_.CommSettings.BaudRate)) {
                all.insert(all.end(), a.Bytes.begin(), a.Bytes.end());
            }
            return all;
        };
    }
};

TEST_F(EngineEcho, PollsAndWritesThroughAnEchoingAdapterWithEchoAutoOrOn) {
    for (const EchoMode mode : {EchoMode::Auto, EchoMode::On}) {
        for (const bool rtu : {false, true}) {
            SCOPED_TRACE(std::string(EchoModeName(mode)) + (rtu ? " rtu" : " ascii"));
            outcomes_.clear();
            app_.Config.Echo = mode;
            Start(rtu, {"addr=1,model=B"});
            EchoingAdapter();
            Connect(0, 1);
            Transact(4);
            EXPECT_EQ(Slot(0).Model, kModelB);
            State().WantParameterRead = false;
            ASSERT_TRUE(QueueWrite(0x4701, 250));
            const Strings sent = Transact(3);  // the read outstanding, the write, the read after it
            EXPECT_EQ(sent[1], "@1 w4701=250");
            EXPECT_FALSE(State().WritePending);
            EXPECT_EQ(Slot(0).ErrorCount, 0u) << view_.ErrorLine;
            for (const TransactionReport& o : outcomes_) EXPECT_TRUE(o.Good) << o.Text;
            engine_.reset();
        }
    }
}

// Echo on, and nothing comes back: no echo is no answer, and four in a row switch the slot off.
TEST_F(EngineEcho, MissingEchoIsToldAndCountsAsATimeout) {
    app_.Config.Echo = EchoMode::On;
    Start(true, {"addr=1,model=B"});
    silent_ = true;
    Connect(0, 1);
    Transact(3);
    EXPECT_EQ(view_.ErrorLine, msg::kEchoMissing);
    EXPECT_EQ(State().ErrorState, kMonitorEchoFault);
    EXPECT_TRUE(Slot(0).Connected);
    Transact(2);
    EXPECT_FALSE(Slot(0).Connected);
}

// Echo off through an echoing adapter: the failure says that the adapter echoes, and nothing is decoded.
TEST_F(EngineEcho, EchoOffThroughAnEchoingAdapterSaysSo) {
    for (const bool rtu : {false, true}) {
        SCOPED_TRACE(rtu ? "rtu" : "ascii");
        app_.Config.Echo = EchoMode::Off;
        Start(rtu, {"addr=1,model=B"});
        EchoingAdapter();
        Connect(0, 1);
        Transact(2);
        EXPECT_EQ(view_.ErrorLine, msg::kEchoUnexpected);
        EXPECT_EQ(Slot(0).ErrorCount, 2u);
        EXPECT_EQ(Slot(0).Model, kModelUnknown);
        engine_.reset();
    }
}

}  // namespace
}  // namespace tx::testing
