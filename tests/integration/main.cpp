// The integration tests run GoogleTest inside a Qt application, so serial ports, timers and queued events
// work; each test turns the event loop itself while it waits.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
