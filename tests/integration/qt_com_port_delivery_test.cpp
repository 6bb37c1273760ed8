// What a trigger handler may do from a DataAvailable event of the Qt port: close or destroy the port, and
// run a nested event loop (a modal dialog) without losing the bytes that arrive meanwhile.
#include "link/qt/qt_com_port.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pty_pair.h"

namespace tx {
namespace {

using Bytes = std::vector<std::uint8_t>;

class QtComPortDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok());
        port_ = std::make_unique<QtComPort>(nullptr);
        port_->SetDevicePath(pty_.SlavePath());
        port_->SetLineSettings(LineSettings{9600, 8, 0, 1});
        ASSERT_TRUE(port_->Open()) << port_->ErrorText();
    }

    testing::PtyPair pty_;
    std::unique_ptr<QtComPort> port_;
};

TEST_F(QtComPortDeliveryTest, HandlerMayCloseAndReopenThePort) {
    int events = 0;
    port_->SetTriggerHandler([&](TriggerKind kind, int, int) {
        if (kind != TriggerKind::DataAvailable) return;
        ++events;
        port_->Close();
        EXPECT_FALSE(port_->IsOpen());
        EXPECT_TRUE(port_->Open()) << port_->ErrorText();
    });
    pty_.Write({0x01, 0x02});
    ASSERT_TRUE(QTest::qWaitFor([&] { return events == 1; }, 1000));
    // The reopened port still receives.
    pty_.Write({0x03});
    ASSERT_TRUE(QTest::qWaitFor([&] { return events == 2; }, 1000));
    EXPECT_TRUE(port_->IsOpen());
}

TEST_F(QtComPortDeliveryTest, HandlerMayDestroyThePort) {
    bool destroyed = false;
    port_->SetTriggerHandler([&](TriggerKind kind, int, int) {
        if (kind != TriggerKind::DataAvailable) return;
        destroyed = true;
        port_.reset();  // this handler goes with the port: nothing after it; the sanitizers watch Qt's side
    });
    pty_.Write({0x01, 0x02});
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed; }, 1000));
    QTest::qWait(20);  // the deferred deletion runs
    pty_.Write({0x03});
    QTest::qWait(20);
}

TEST_F(QtComPortDeliveryTest, BytesArrivingDuringANestedLoopAreAnnouncedByTheTrigger) {
    const int handle = port_->AddTimerTrigger();
    std::vector<TriggerKind> inner;
    Bytes innerBytes;
    bool nested = false;
    port_->SetTriggerHandler([&](TriggerKind kind, int, int) {
        if (!nested) {
            nested = true;
            while (port_->BytesWaiting() > 0) port_->ReadChar();
            // A modal dialog: the next bytes arrive while it is open, with a 2-tick time-out armed.
            port_->SetTimerTrigger(handle, 2, true);
            pty_.Write({0x0A, 0x0B});
            QEventLoop dialog;
            QTimer::singleShot(400, &dialog, &QEventLoop::quit);
            dialog.exec();
            return;
        }
        inner.push_back(kind);
        while (port_->BytesWaiting() > 0) innerBytes.push_back(port_->ReadChar());
    });
    pty_.Write({0x01});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inner.empty(); }, 2000));
    // Taken at the latest by the trigger, in place of its expiry.
    EXPECT_EQ(inner.front(), TriggerKind::DataAvailable);
    EXPECT_EQ(innerBytes, (Bytes{0x0A, 0x0B}));
}

}  // namespace
}  // namespace tx
