// The mouse wheel changes spin boxes, combo boxes, lists and sliders only while they have the focus.
#include "app/qt/wheel_focus_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/qt/monitor_window.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// Sends one wheel notch, an angle delta of 120 eighths of a degree on the vertical axis, at the
// centre of target, straight to it without moving the pointer.
void WheelUp(QWidget* target) {
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent passes through the application's event filters, where the guard sits.
    QApplication::sendEvent(target, &wheel);
}

class WheelFocusGuardTest : public ::testing::Test {
protected:
    // Installed on qApp, the guard sees events for every object in the test; TearDown removes it
    // so it does not stay on the application after this fixture.
    void SetUp() override { qApp->installEventFilter(&guard); }
    void TearDown() override { qApp->removeEventFilter(&guard); }
    WheelFocusGuard guard;
};

// A live slot's address box without the focus keeps its value under the wheel, and the wheel
// cannot give it the focus either.
TEST_F(WheelFocusGuardTest, ANotchOverALiveSlotsAddressBoxLeavesItsAddress) {
    AppState app;
    test::RecordingPrompter prompter;
    ManualClock clock;
    TPMonitor window(MonitorWindowParts{app, prompter, clock, std::make_unique<ScriptedComPort>(), 808, {}});
    window.show();
    // Clicking RunBt0 connects slot 0 over the scripted port, which the assert confirms before the
    // wheel is tried.
    window.findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    ASSERT_TRUE(SlotAt(window.Engine().State(), 0).Connected);
    auto* comAddr0 = window.findChild<QSpinBox*>(QStringLiteral("ComAddr0"));
    comAddr0->setValue(5);
    WheelUp(comAddr0);
    EXPECT_EQ(comAddr0->value(), 5);
    // Masking with WheelFocus keeps the policy bits that would let the wheel focus the box; they
    // must not all be set.
    EXPECT_NE(comAddr0->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "the wheel does not give it the focus";
}

// For each kind, a notch without the focus must change nothing, and the same notch after setFocus
// must change the value.
TEST_F(WheelFocusGuardTest, EachKindTakesTheWheelOnlyWithTheFocus) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);  // room both ways
    auto* combo = new QComboBox;
    combo->addItems({"a", "b", "c"});
    // Index 1 has items on both sides, so a notch either way can move it.
    combo->setCurrentIndex(1);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    auto* list = new QListWidget;
    // 200 rows in a list 60 pixels high, so it has a scroll range to move through.
    for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
    list->setFixedHeight(60);
    for (QWidget* w : std::initializer_list<QWidget*>{spin, combo, slider, list}) layout->addWidget(w);
    form.show();
    // Focus takes effect only in the active window, hence the wait before any case runs.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    struct Case {
        const char* Name;
        QWidget* Focus;
        QWidget* Target;
        std::function<int()> Value;
    };
    // The list's wheel events go to its viewport, while the focus goes to the list itself.
    const Case cases[] = {
        {"spin box", spin, spin, [&] { return spin->value(); }},
        {"combo box", combo, combo, [&] { return combo->currentIndex(); }},
        {"slider", slider, slider, [&] { return slider->value(); }},
        {"list", list, list->viewport(), [&] { return list->verticalScrollBar()->value(); }},
    };
    for (const Case& c : cases) {
        // Gives the focus back to the form so each case starts with its widget unfocused.
        form.setFocus();
        const int before = c.Value();
        WheelUp(c.Target);
        EXPECT_EQ(c.Value(), before) << c.Name << " without the focus";
        c.Focus->setFocus();
        WheelUp(c.Target);
        EXPECT_NE(c.Value(), before) << c.Name << " with the focus";
    }
}

}  // namespace
}  // namespace tx
