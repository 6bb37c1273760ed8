// The parameter panel in the monitor window, against simulated controllers on a pseudo-terminal: edits go
// out as writes, the device's values come back into the panel, and the panel's refusals and "N/A" state.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "core/message_texts.h"
#include "link/qt/qt_com_port.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/parameter_panel.h"
#include "sim/device_description.h"
#include "sim/pty_server.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

using C = Control;

constexpr int kComNumber = 1;
constexpr int kWaitMs = 8000;

class ParameterPanelTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (window_) window_->close();
        window_.reset();
        if (server_) server_->Stop();
    }

    // One controller at address 1, RTU at 9600 bit/s, with the further keys of the device text.
    void Start(const std::string& keys) {
        sim::DeviceSpec spec;
        std::string error;
        ASSERT_TRUE(sim::ParseDeviceSpec("addr=1,framing=rtu," + keys, spec, error)) << error;
        server_ = std::make_unique<sim::PtyServer>(std::vector<sim::DeviceSpec>{spec}, app_.Config.UnlockCode);
        ASSERT_TRUE(server_->Start(error)) << error;
        app_.Ports[kComNumber].DevicePath = server_->SlavePath();
        app_.PortPresent[kComNumber] = true;
        app_.CommSettings = CommSettings{kComNumber, 9600, 8, 0, 1, true};
    }

    void OpenWindow(int width) {
        auto port = std::make_unique<QtComPort>(
            [this](int n) { return n >= 0 && n < kPortCount ? app_.Ports[static_cast<std::size_t>(n)].DevicePath : ""; });
        window_ = std::make_unique<TPMonitor>(
            MonitorWindowParts{app_, prompter_, clock_, std::move(port), width, ParameterPanel::Factory()});
    }

    void OpenWindowAndConnect() {
        OpenWindow(808);
        window_->show();
        window_->Engine().SetTransactionObserver([this](const TransactionReport& report) { reports_.push_back(report); });
        window_->findChild<QPushButton*>(QStringLiteral("RunBt0"))->click();
    }

    ParameterPanel& Panel() { return dynamic_cast<ParameterPanel&>(window_->ParaPL()); }
    QLineEdit* Box(Control control) { return qobject_cast<QLineEdit*>(Panel().ControlWidget(control)); }
    QComboBox* List(Control control) { return qobject_cast<QComboBox*>(Panel().ControlWidget(control)); }
    QLabel* LimitCaption(const char* name) { return Panel().findChild<QLabel*>(QString::fromLatin1(name)); }
    QString ErrorLine() { return window_->findChild<QLabel*>(QStringLiteral("ErrMessage"))->text(); }
    sim::SimBus& Bus() { return server_->Bus(); }

    bool PanelShown() {
        return QTest::qWaitFor([this] { return Panel().isVisible() && window_->Engine().State().ParameterPanelShown; },
                               kWaitMs);
    }

    // Reports of good parameter reads of step 14 since report `from`.
    int BlockReadsSince(std::size_t from) const {
        int count = 0;
        for (std::size_t i = from; i < reports_.size(); ++i) {
            if (reports_[i].Kind == MonitorRequest::Poll && reports_[i].Step == 14 && reports_[i].Good) ++count;
        }
        return count;
    }

    AppState app_;
    test::RecordingPrompter prompter_;
    SystemClock clock_;
    std::unique_ptr<sim::PtyServer> server_;
    std::unique_ptr<TPMonitor> window_;
    std::vector<TransactionReport> reports_;
};

TEST_F(ParameterPanelTest, ModelBSetValueIsWrittenReadBackAndHeld) {
    Start("model=B");
    OpenWindowAndConnect();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Box(C::SV)->text(), QStringLiteral("100.0"));
    EXPECT_TRUE(Box(C::SV)->isEnabled());
    EXPECT_EQ(Panel().FirmwareVersionPanel()->property("text").toString(), QStringLiteral("F/W Version 3.12"));
    EXPECT_TRUE(Box(C::UpLimit1)->isVisibleTo(&Panel()));
    EXPECT_TRUE(LimitCaption("UpLb")->isVisibleTo(&Panel()));
    EXPECT_TRUE(LimitCaption("DownLb")->isVisibleTo(&Panel()));

    // Typed with two decimals, the device holds tenths: the value read back differs from the text typed.
    QLineEdit* sv = Box(C::SV);
    sv->clear();
    QTest::keyClicks(sv, QStringLiteral("12.34"));
    const std::size_t before = reports_.size();
    QTest::keyClick(sv, Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (std::size_t i = before; i < reports_.size(); ++i) {
                if (reports_[i].Kind == MonitorRequest::Write && reports_[i].Good) return true;
            }
            return false;
        },
        kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BlockReadsSince(before) > 0; }, kWaitMs));
    EXPECT_EQ(sv->text(), QStringLiteral("12.3"));
    EXPECT_EQ(Bus().Peek(0, 0x4701), 123);
}

// An entry the panel refuses says why on the panel's status line, named by its box, and the box gets the
// device's value back.
TEST_F(ParameterPanelTest, ARefusedEntrySaysWhyOnTheStatusLine) {
    Start("model=B");
    OpenWindowAndConnect();
    ASSERT_TRUE(PanelShown());
    struct Case {
        Control Box;
        const char* Typed;
        const char* Note;
    };
    for (const Case& c : {Case{C::Pb, "abc", "Pb: not a number"}, Case{C::SV, "9999", "SV: out of range"}}) {
        QLineEdit* box = Box(c.Box);
        const QString held = box->text();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.Typed));
        const std::size_t before = reports_.size();
        QTest::keyClick(box, Qt::Key_Return);
        QLabel* note = Panel().StatusLine();
        EXPECT_TRUE(note->isVisible()) << c.Typed;
        EXPECT_EQ(note->text(), QString::fromLatin1(c.Note));
        // Under every group, over none of them.
        for (int g = 0; g < kPanelGroupCount; ++g) {
            if (const QGroupBox* group = Panel().Group(static_cast<PanelGroup>(g))) {
                EXPECT_FALSE(note->geometry().intersects(group->geometry())) << group->objectName().toStdString();
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return BlockReadsSince(before) > 0; }, kWaitMs));
        EXPECT_EQ(box->text(), held) << "the device's value is back";
    }
}

TEST_F(ParameterPanelTest, ModelAWithCommunicationWriteDisabledRefusesEntries) {
    Start("model=A");
    ASSERT_TRUE(Bus().Poke(0, 0x471A, 0));  // communication write disabled at the device
    OpenWindowAndConnect();
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(Box(C::SV)->isEnabled());
    EXPECT_FALSE(Panel().Group(PanelGroup::Pid)->isEnabled());
    EXPECT_TRUE(List(C::ComWrite)->isEnabled());
    EXPECT_EQ(List(C::ComWrite)->currentIndex(), 0);

    // An entry that reaches the panel all the same is refused with the error-line text.
    Box(C::SV)->setText(QStringLiteral("50"));
    emit Box(C::SV)->returnPressed();
    EXPECT_EQ(ErrorLine(), QString::fromLatin1(msg::kWrongModelFunction));
    EXPECT_FALSE(window_->Engine().State().WritePending);
    emit List(C::CtrlSet)->activated(1);  // lists are silently not sent
    EXPECT_FALSE(window_->Engine().State().WritePending);

    // Enabling communication write is sent, and the panel opens up after the read-back.
    const std::size_t before = reports_.size();
    List(C::ComWrite)->setCurrentIndex(1);
    emit List(C::ComWrite)->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Box(C::SV)->isEnabled() && BlockReadsSince(before) > 0; }, kWaitMs));
    EXPECT_EQ(Bus().Peek(0, 0x471A), 1);
    EXPECT_EQ(Bus().Peek(0, 0x4701), 1000);  // the refused entry never reached the device
}

TEST_F(ParameterPanelTest, ModelCAtRestrictedLevelShowsNotAvailable) {
    Start("model=C,keys=7,level=2");
    OpenWindowAndConnect();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Box(C::Pb)->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Box(C::RangeHi)->text(), QString());
    EXPECT_EQ(List(C::CtrlSet)->currentIndex(), -1);
    EXPECT_EQ(List(C::LockStatus)->currentIndex(), kLockNotSvItem);
    EXPECT_TRUE(Box(C::SV)->isEnabled());
    EXPECT_EQ(Box(C::SV)->text(), QStringLiteral("100.0"));
    EXPECT_FALSE(List(C::AT)->isEnabled());
    EXPECT_TRUE(List(C::Out1Sel)->isVisibleTo(&Panel()));
    EXPECT_FALSE(List(C::HeatCool)->isVisibleTo(&Panel()));
    EXPECT_EQ(Panel().PlaceCaption(1)->text(), QString::fromLatin1(msg::kOut1));
    // No output works as an alarm: no alarm row, and no "Up" and "Down" over an empty alarm group.
    EXPECT_FALSE(Box(C::UpLimit1)->isVisibleTo(&Panel()));
    EXPECT_FALSE(Box(C::UpLimit2)->isVisibleTo(&Panel()));
    EXPECT_FALSE(LimitCaption("UpLb")->isVisibleTo(&Panel()));
    EXPECT_FALSE(LimitCaption("DownLb")->isVisibleTo(&Panel()));
    for (const TransactionReport& report : reports_) {
        EXPECT_FALSE(report.Kind == MonitorRequest::Poll && report.Step >= 10 && report.Step <= 14)
            << "parameter read step " << report.Step;
    }
}

// Widths where the font is largest against the layout (9 and 10 points) and a common screen.
class ParameterPanelLayoutTest : public ParameterPanelTest, public ::testing::WithParamInterface<int> {};

// Text room of an entry box: its contents less the line edit's own margin of 2 pixels on each side.
int TextRoom(QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins margins = box->textMargins();
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - margins.left() -
           margins.right() - 4;
}

TEST_P(ParameterPanelLayoutTest, EntryBoxesHoldFiveCharactersAndCaptionsAreWhole) {
    OpenWindow(GetParam());
    for (const ControlInfo& info : AllControls()) {
        if (auto* box = Box(info.Id)) {
            const QFontMetrics metrics(box->font());
            for (const QString& text : {QStringLiteral("-99.9"), QStringLiteral("100.0")}) {
                EXPECT_LE(metrics.horizontalAdvance(text), TextRoom(box)) << info.Name << " " << text.toStdString();
            }
        }
        if (QLabel* caption = Panel().CaptionOf(info.Id)) {
            EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(caption->text()), caption->contentsRect().width())
                << info.Name;
        }
    }

    // "Up" and "Down" stand whole under the alarm group's title, above their boxes.
    QGroupBox* alarm = Panel().Group(PanelGroup::Alarm);
    for (auto [name, box] : {std::pair{"UpLb", Box(C::UpLimit1)}, std::pair{"DownLb", Box(C::DnLimit1)}}) {
        QLabel* caption = LimitCaption(name);
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_GE(caption->geometry().top(), alarm->contentsRect().top()) << name;
        EXPECT_LT(caption->geometry().bottom(), box->geometry().top()) << name;
        EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(caption->text()), caption->width()) << name;
    }
}

// Text room of a closed list: its edit field less a pixel on each side.
int TextRoom(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - 2;
}

// Whichever item the device's value chooses, the closed list shows it whole.
TEST_P(ParameterPanelLayoutTest, EveryListShowsEachOfItsItemsWhole) {
    OpenWindow(GetParam());
    for (const ControlInfo& info : AllControls()) {
        QComboBox* list = List(info.Id);
        if (list == nullptr) continue;
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), TextRoom(list))
                << info.Name << " \"" << list->itemText(i).toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ParameterPanelLayoutTest, ::testing::Values(808, 909, 1010, 1280, 1920));

}  // namespace
}  // namespace tx
