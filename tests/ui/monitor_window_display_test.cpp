// The monitor window on a scripted port: its layout, menus, what it paints of the decoders' display states,
// the two views, the hidden code box, the counters and the trend's repaints.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "core/message_texts.h"
#include "link/manual_clock.h"
#include "link/scripted_com_port.h"
#include "monitor/qt/front_panel_widget.h"
#include "monitor/qt/monitor_controls_widget.h"
#include "monitor/qt/monitor_parameter_panel.h"
#include "monitor/qt/monitor_window.h"
#include "monitor/qt/trend_view_widget.h"
#include "support/recording_prompter.h"

namespace tx {
namespace {

// The parameter panel seam, recording what the window passes on.
class RecordingParameterPanel : public MonitorParameterPanel {
public:
    // Gives the window a labelled "FWVersion" child at a fixed place, so the code-box tests have a
    // widget to double-click and to compare stacking order against. The label is parented to the
    // panel, so Qt deletes it with the panel.
    explicit RecordingParameterPanel(QWidget* parent) : MonitorParameterPanel(parent) {
        fwVersion_ = new QLabel(QStringLiteral("Firmware Version"), this);
        fwVersion_->setObjectName(QStringLiteral("FWVersion"));
        fwVersion_->setGeometry(10, 10, 120, 20);
    }
    // The window takes this label as its firmware panel. The code-box test reads stacking order
    // from this label's parent's children and expects PassEdit to be among them.
    QWidget* FirmwareVersionPanel() override { return fwVersion_; }
    // Appends on every call instead of keeping the latest value, so a test can check the whole
    // sequence. Two PV RECORD choices leave {false, false}.
    void SetSecurityPanelVisible(bool on) override { SecurityPanel.push_back(on); }
    // Records only what the window passes on. The code-box test shows that the window keeps "probe
    // in" and "probe out" to itself and forwards any other text, even one that differs only in
    // case.
    void CodeEntered(const std::string& text) override { Codes.push_back(text); }

    // Public so tests read the recorded calls directly through the fixture's panel pointer.
    std::vector<bool> SecurityPanel;
    std::vector<std::string> Codes;

private:
    QLabel* fwVersion_;
};

// Builds a fresh window per test on a scripted port and a manual clock. Nothing on the line moves
// unless a test fires the port's armed timer.
class MonitorWindowDisplayTest : public ::testing::Test {
protected:
    // 808 is the design width that the geometry table in the layout test is written for.
    void SetUp() override { window = Make(808); }

    // Each call repoints port and panel at the newest window's parts, since the factory lambda
    // writes panel on every build. After Make(1616) in the layout test, both refer to the wide
    // window, not the SetUp one. The window takes ownership of the port; only a raw pointer is
    // kept for scripting it.
    std::unique_ptr<TPMonitor> Make(int width) {
        auto port = std::make_unique<ScriptedComPort>();
        this->port = port.get();
        return std::make_unique<TPMonitor>(MonitorWindowParts{
            app, prompter, clock, std::move(port), width,
            [this](QWidget* parent, EngineRequests&, const ParameterPanelServices&) { return panel = new RecordingParameterPanel(parent); }});
    }

    // Uses EXPECT, not ASSERT, so a missing child is reported with its object name and the test
    // goes on with the result.
    template <typename T>
    T* Find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The fill colour of a named ShapeWidget, used for lamps and LEDs.
    Rgb Brush(const QString& name) const { return Find<ShapeWidget>(name)->Brush(); }
    // Looks for a line edit of that name first and falls back to a label, so callers read either
    // kind of field the same way.
    QString Text(const QString& name) const {
        if (auto* edit = window->findChild<QLineEdit*>(name)) return edit->text();
        return Find<QLabel>(name)->text();
    }
    // Uses isHidden rather than isVisible, so the answer depends only on whether the widget itself
    // was hidden. Tests that never show the window can still check it.
    bool Shown(const QString& name) const { return !Find<QWidget>(name)->isHidden(); }
    // Sets the text and presses Return on it, which is how the window receives a code.
    void Enter(const QString& code) {
        auto* edit = Find<QLineEdit>(QStringLiteral("PassEdit"));
        edit->setText(code);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Shared application state; tests read PortOwner from it to see who holds the serial line.
    AppState app;
    test::RecordingPrompter prompter;
    // Time moves only when the test says so; the port's armed timer is fired by hand instead.
    ManualClock clock;
    ScriptedComPort* port = nullptr;
    RecordingParameterPanel* panel = nullptr;
    std::unique_ptr<TPMonitor> window;
};

// Checks placement at 808 and exact doubling at 1616, both when built that way and after a live
// resize.
TEST_F(MonitorWindowDisplayTest, LaidOutAndScaledForItsWidth) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Monitor"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    struct Place {
        const char* Name;
        QRect At808;
    };
    // Design rectangles at width 808. A window at 1616 must give each value times two, so TXA1
    // {30,35,194,185} becomes {60,70,388,370}.
    const Place places[] = {
        {"TXA1", {30, 35, 194, 185}},      {"PVDisp", {28, 24, 136, 45}},   {"SVDisp", {28, 67, 136, 42}},
        {"ATLED", {30, 118, 12, 12}},      {"ALM1LED", {132, 118, 12, 12}}, {"DegF", {167, 49, 8, 8}},
        {"DevicePanel0", {259, 32, 249, 110}}, {"DevicePanel1", {259, 144, 249, 110}},
        {"DevicePanel2", {523, 32, 249, 110}}, {"DevicePanel3", {523, 144, 249, 110}},
        {"Out1Qty", {56, 226, 168, 15}},   {"ErrMessage", {260, 256, 510, 16}}, {"DebugPL", {8, 3, 767, 25}},
        {"DrawIme", {8, 273, 785, 250}},   {"ParaPL", {8, 273, 785, 296}},
    };
    // The second window also replaces port and panel in the fixture; this test uses neither
    // afterwards.
    std::unique_ptr<TPMonitor> wide = Make(1616);
    for (const Place& place : places) {
        const QString name = QString::fromLatin1(place.Name);
        EXPECT_EQ(Find<QWidget>(name)->geometry(), place.At808) << place.Name;
        const QRect& r = place.At808;
        EXPECT_EQ(wide->findChild<QWidget*>(name)->geometry(), QRect(r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2))
            << place.Name;
    }
    // The front displays: 32 points scaled, taken at 96 dots per inch.
    EXPECT_EQ(Find<QLabel>(QStringLiteral("PVDisp"))->font().pixelSize(), 42);
    // Expects 85, not 2 × 42 = 84. 32 points at 96 dpi is 42.67 px, giving 42 at 808. Scaled first
    // to 85.33 at 1616, it rounds down to 85, so scaling happens before rounding.
    EXPECT_EQ(wide->findChild<QLabel*>(QStringLiteral("PVDisp"))->font().pixelSize(), 85);
    // The trend plot is sized for the wider window too.
    EXPECT_EQ(wide->DrawIme().Trend().Geometry().PlotWidth, 1440);

    // Made as wide by a resize, the window is laid out again just so, fonts included; and back again.
    const QSize designSize = window->size();
    // A maximized window would ignore resize, so the state is cleared and the window shown before
    // resizing.
    window->setWindowState(Qt::WindowNoState);
    window->show();
    window->resize(wide->size());
    // Relayout happens once the resize event is handled, so the test polls DesignWidth for up to
    // two seconds instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->DesignWidth() == 1616; }, 2000));
    for (const Place& place : places) {
        const QRect& r = place.At808;
        EXPECT_EQ(Find<QWidget>(QString::fromLatin1(place.Name))->geometry(),
                  QRect(r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2))
            << "resized " << place.Name;
    }
    EXPECT_EQ(Find<QLabel>(QStringLiteral("PVDisp"))->font().pixelSize(), 85);
    // Back to the original size: geometry and font must return exactly to the 808 values, not
    // drift from scaling twice.
    window->resize(designSize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->DesignWidth() == 808; }, 2000));
    EXPECT_EQ(Find<QWidget>(QStringLiteral("DevicePanel3"))->geometry(), QRect(523, 144, 249, 110));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("PVDisp"))->font().pixelSize(), 42);
}

// W fits the available area in both directions, frame included: a widescreen display is limited by its
// height; the trend
// chart is made for W, and the window sets no minimum size that would keep a window manager from making it
// smaller.
TEST_F(MonitorWindowDisplayTest, FitsEveryCommonScreenInBothDirections) {
    // Assumed height of a title bar, added to the menu bar and client area when checking that the
    // window fits vertically.
    constexpr int kTitleBar = 30;  // what a window manager's title bar takes beside the area given
    struct Screen {
        QSize Area;
        int W;
    };
    // Expected design width W for each available area. On widescreen areas W falls well short of
    // the width because height decides it. 1280×1024 gives 1268, within 1280 less the 8-pixel
    // frame.
    const Screen screens[] = {{{1600, 1000}, 1294}, {{1920, 1080}, 1398}, {{1366, 768}, 994}, {{1280, 1024}, 1268}};
    for (const Screen& screen : screens) {
        const std::string name = std::to_string(screen.Area.width()) + "x" + std::to_string(screen.Area.height());
        auto port = std::make_unique<ScriptedComPort>();
        // Width 0 with an area given makes the window choose W itself from that area.
        TPMonitor fitted(MonitorWindowParts{app, prompter, clock, std::move(port), 0, {}, nullptr, screen.Area});
        EXPECT_EQ(fitted.DesignWidth(), screen.W) << name;
        // The trend chart must match a chart built directly for W, not for the 808 design.
        EXPECT_EQ(fitted.DrawIme().Trend().Geometry().PlotWidth, TrendGeometryForWidth(screen.W).PlotWidth) << name;
        const QWidget* client = fitted.findChild<QWidget*>(QStringLiteral("ClientArea"));
        ASSERT_NE(client, nullptr);
        // Allows 4 pixels of frame on each side.
        EXPECT_LE(client->width() + 2 * 4, screen.Area.width()) << name << ": room for the frame";
        EXPECT_LE(fitted.menuBar()->sizeHint().height() + client->height() + kTitleBar, screen.Area.height()) << name;
        // The lowest controls in each column must end inside the client area, or they would be cut
        // off at the bottom of the screen.
        for (const char* lowest : {"DrawIme", "ParaPL", "DevicePanel1", "DevicePanel3"}) {
            const QWidget* control = fitted.findChild<QWidget*>(QString::fromLatin1(lowest));
            EXPECT_LE(control->geometry().bottom(), client->height()) << name << " " << lowest;
        }
        // A small minimum size hint and no fixed minimum leave a window manager free to shrink the
        // window.
        EXPECT_LT(fitted.minimumSizeHint().height(), 200) << name;
        EXPECT_EQ(fitted.minimumSize(), QSize(0, 0)) << name;
    }
}

// Before any slot connects, only opening a file, the Device menu and EXIT are available.
TEST_F(MonitorWindowDisplayTest, MenusStartAsTheyShould) {
    auto enabled = [this](MonitorMenu item) { return window->MenuItem(item)->isEnabled(); };
    EXPECT_FALSE(enabled(MonitorMenu::File));
    EXPECT_TRUE(Find<QAction>(QStringLiteral("OPEN1"))->isEnabled());
    EXPECT_FALSE(enabled(MonitorMenu::Save));
    EXPECT_FALSE(enabled(MonitorMenu::SaveAs));
    EXPECT_TRUE(enabled(MonitorMenu::Device));
    EXPECT_FALSE(enabled(MonitorMenu::Parameters));
    for (MonitorMenu item : {MonitorMenu::Upload, MonitorMenu::WriteSelected, MonitorMenu::WriteAll,
                             MonitorMenu::RampSoakProgram}) {
        EXPECT_FALSE(enabled(item));
    }
    EXPECT_FALSE(enabled(MonitorMenu::View));
    // EXIT1 is a submenu, so its enabled state is read from its menu action.
    EXPECT_TRUE(Find<QMenu>(QStringLiteral("EXIT1"))->menuAction()->isEnabled());
    EXPECT_EQ(window->MenuItem(MonitorMenu::WriteAll)->text(), QStringLiteral("WRITE TO ALL CONNECTED DEVICE"));
    EXPECT_EQ(window->MenuItem(MonitorMenu::WriteAll)->statusTip(), QStringLiteral("Broadcast function"));
    EXPECT_EQ(Find<QAction>(QStringLiteral("DEVICE3"))->text(), QStringLiteral("DEVICE 3"));
    // The error strip already holds its idle text while hidden; it appears only through the debug
    // code.
    EXPECT_EQ(Text(QStringLiteral("ErrMessage")), QStringLiteral("NO Error !!!"));
    EXPECT_FALSE(Shown(QStringLiteral("ErrMessage")));
    EXPECT_FALSE(Shown(QStringLiteral("DebugPL")));
    EXPECT_FALSE(Shown(QStringLiteral("StatusPl0")));
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("RunBt2"))->text(), QStringLiteral("Connect"));
    EXPECT_EQ(Find<QSpinBox>(QStringLiteral("ComAddr1"))->maximum(), 247);
}

// Switching a slot on and off, by its button and by its DEVICE menu entry. DEVICE menu entries
// count from 1: RunBt1 is slot 1, and its entry is DEVICE2.
TEST_F(MonitorWindowDisplayTest, ConnectAndCancelFromButtonAndMenu) {
    window->show();
    Find<QPushButton>(QStringLiteral("RunBt1"))->click();
    EXPECT_EQ(app.PortOwner, kPortMonitor);
    // The first request goes out synchronously inside the click, with no timer fired.
    EXPECT_FALSE(port->SentBlocks().empty()) << "identification of the only slot starts at once";
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("RunBt1"))->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ToRgb(Find<QLabel>(QStringLiteral("Adr1Lb"))->palette().color(QPalette::Window)), colour::kSkyBlue);
    EXPECT_EQ(Brush(QStringLiteral("RunLED1")), colour::kLime);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel1"))->Pen(), colour::kYellow);
    EXPECT_EQ(Find<QAction>(QStringLiteral("DEVICE2"))->text(), QStringLiteral("DEVICE 2 (ACTIVE)"));
    EXPECT_TRUE(window->MenuItem(MonitorMenu::View)->isEnabled());
    EXPECT_TRUE(window->MenuItem(MonitorMenu::Setting)->isChecked());

    // A failed transaction turns the run lamp red.
    port->FireArmedTimer();
    EXPECT_EQ(Brush(QStringLiteral("RunLED1")), colour::kRed);
    // The second firing ends the quiet period, so a request is again outstanding when the slot is
    // switched off below.
    port->FireArmedTimer();  // the line has been quiet for the late answer: the retry goes out

    // Switching off through the menu updates the button, lamp and menu text at once, but the port
    // stays held.
    Find<QAction>(QStringLiteral("DEVICE2"))->trigger();
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("RunBt1"))->text(), QStringLiteral("Connect"));
    EXPECT_EQ(Brush(QStringLiteral("RunLED1")), colour::kGray);
    EXPECT_EQ(Find<QAction>(QStringLiteral("DEVICE2"))->text(), QStringLiteral("DEVICE 2"));
    // Only after the outstanding request times out on the next firing are the port released and
    // closed.
    EXPECT_EQ(app.PortOwner, kPortMonitor) << "the outstanding request ends first";
    port->FireArmedTimer();
    EXPECT_EQ(app.PortOwner, kPortFree);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(window->MenuItem(MonitorMenu::View)->isEnabled());
}

// A device that stops answering is switched off with words in its own panel that say what to check; a
// slot the operator switches off himself shows none, and switching the slot on again clears it.
TEST_F(MonitorWindowDisplayTest, ASlotDroppedByTimeOutsSaysWhyInItsPanel) {
    window->show();
    // Each slot has its own notice; slot 1's is named DropNotice1.
    auto* notice = Find<QLabel>(QStringLiteral("DropNotice1"));
    Find<QPushButton>(QStringLiteral("RunBt1"))->click();
    EXPECT_TRUE(notice->isHidden());
    // Four time-outs, each followed by the quiet the line is held for a late answer.
    for (int i = 0; i < 8 && SlotAt(window->Engine().State(), 1).Connected; ++i) port->FireArmedTimer();
    ASSERT_FALSE(SlotAt(window->Engine().State(), 1).Connected);
    EXPECT_TRUE(notice->isVisible());
    // The notice names what to check, and the test looks for both "address" and "PROTOCOL".
    EXPECT_TRUE(notice->text().contains(QStringLiteral("address")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("PROTOCOL")));
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("ErrMessage"))->isHidden()) << "the notice does not need the strip";

    // Switching the slot on clears the notice. Switching it off again by hand must not bring it
    // back, since only a time-out drop shows it.
    Find<QPushButton>(QStringLiteral("RunBt1"))->click();
    EXPECT_TRUE(notice->isHidden());
    Find<QPushButton>(QStringLiteral("RunBt1"))->click();
    EXPECT_TRUE(notice->isHidden()) << "switched off by the operator";
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("DropNotice0"))->isHidden());
}

// Clicking a slot's address label selects it only while that slot is connected.
TEST_F(MonitorWindowDisplayTest, AddressPanelSelectsAConnectedSlotOnly) {
    window->show();
    // The address set while the slot is off is the one the slot uses once switched on.
    Find<QSpinBox>(QStringLiteral("ComAddr2"))->setValue(7);
    Find<QPushButton>(QStringLiteral("RunBt0"))->click();
    // A click on an off slot's label leaves slot 0, the one just connected, selected.
    QTest::mouseClick(Find<QWidget>(QStringLiteral("Adr2Lb")), Qt::LeftButton);
    EXPECT_EQ(window->Engine().State().SelectedSlot, 0) << "slot 2 is off";
    Find<QPushButton>(QStringLiteral("RunBt2"))->click();
    EXPECT_EQ(SlotAt(window->Engine().State(), 2).Address, 7);
    QTest::mouseClick(Find<QWidget>(QStringLiteral("Adr2Lb")), Qt::LeftButton);
    EXPECT_EQ(window->Engine().State().SelectedSlot, 2);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel2"))->Pen(), colour::kYellow);
    EXPECT_EQ(Find<ShapeWidget>(QStringLiteral("SelPanel0"))->Pen(), colour::kSilver);
}

// Each Show* call paints one slot's row and, when its FrontPanel flag is set, the front displays
// too.
TEST_F(MonitorWindowDisplayTest, PaintsTheDecodedStates) {
    PvSvDisplay pvSv;
    pvSv.PvText = "No connect";
    // The factors fit a size in points turned into pixels at 96 dpi and rounded down. For example,
    // 14 × 96/72 = 18.67 gives 18, and 24 × 96/72 gives 32.
    pvSv.PvFontFactor = 8;
    pvSv.SvText = "100.0";
    pvSv.FrontPanel = true;
    pvSv.FrontPvCentred = true;
    pvSv.FrontPvFontFactor = 14;
    pvSv.FrontSvShown = true;
    // Slot 3's row receives the PV and SV texts. The front display also takes the PV text, centred
    // because of FrontPvCentred.
    window->ShowPvSv(3, pvSv);
    EXPECT_EQ(Text(QStringLiteral("PV3")), QStringLiteral("No connect"));
    EXPECT_EQ(Text(QStringLiteral("SV3")), QStringLiteral("100.0"));
    auto* pvDisp = Find<QLabel>(QStringLiteral("PVDisp"));
    EXPECT_EQ(pvDisp->text(), QStringLiteral("No connect"));
    EXPECT_TRUE(pvDisp->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(pvDisp->font().pixelSize(), 18);
    EXPECT_EQ(Text(QStringLiteral("SVDisp")), QStringLiteral("100.0"));

    ProgramStatusDisplay program;
    program.Text = "01:02:05";
    program.FrontPanel = true;
    program.FrontSvFontFactor = 24;
    window->ShowProgramStatus(3, program);
    EXPECT_EQ(Text(QStringLiteral("SV3")), QStringLiteral("01:02:05"));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SVDisp"))->font().pixelSize(), 32);

    OutputsDisplay outputs;
    outputs.Alarm3Shown = true;
    // Slot 3's gauge takes the level, 420. The front Out1Qty gauge takes the third field's colour,
    // sky blue.
    outputs.Out1 = {true, colour::kBlue, colour::kSkyBlue, 420};
    outputs.FrontPanel = true;
    window->ShowOutputs(3, outputs);
    EXPECT_TRUE(Shown(QStringLiteral("ALM3LED3")));
    // Out2 is left at its default, so slot 3's second output gauge stays hidden.
    EXPECT_FALSE(Shown(QStringLiteral("OUT23")));
    EXPECT_EQ(Find<GaugeWidget>(QStringLiteral("OUT13"))->Level(), 420);
    EXPECT_EQ(Find<GaugeWidget>(QStringLiteral("Out1Qty"))->Colour(), colour::kSkyBlue);
    EXPECT_TRUE(Shown(QStringLiteral("O1Lb")));

    LampsDisplay lamps;
    lamps.Alarm2 = colour::kRed;
    // The Fahrenheit unit shows as "F" in slot 3's unit label.
    lamps.UnitText = kUnitFahrenheit;
    lamps.FrontPanel = true;
    lamps.FrontAlarm = colour::kRed;
    lamps.AutoTune = colour::kLime;
    lamps.DegF = colour::kYellow;
    window->ShowLamps(3, lamps);
    EXPECT_EQ(Brush(QStringLiteral("ALM2LED3")), colour::kRed);
    EXPECT_EQ(Text(QStringLiteral("DegLb3")), QStringLiteral("F"));
    EXPECT_EQ(Brush(QStringLiteral("ALM1LED")), colour::kRed);
    EXPECT_EQ(Brush(QStringLiteral("ATLED")), colour::kLime);
    EXPECT_EQ(Brush(QStringLiteral("DegF")), colour::kYellow);

    // Switching a slot off resets its row: texts to "0", gauges hidden and empty, lamps back to
    // silver, current transformer text to "CT = 0A".
    window->ShowSlotOff(3);
    EXPECT_EQ(Text(QStringLiteral("PV3")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("SV3")), QStringLiteral("0"));
    EXPECT_FALSE(Shown(QStringLiteral("OUT13")));
    EXPECT_EQ(Find<GaugeWidget>(QStringLiteral("OUT13"))->Level(), 0);
    EXPECT_FALSE(Shown(QStringLiteral("ALM3LED3")));
    EXPECT_EQ(Brush(QStringLiteral("ALM2LED3")), colour::kSilver);
    EXPECT_EQ(Text(QStringLiteral("CT3")), QStringLiteral("CT = 0A"));

    // Clearing the front panel also hides the parameter panel.
    window->ClearFrontPanel();
    EXPECT_TRUE(Text(QStringLiteral("PVDisp")).isEmpty());
    EXPECT_TRUE(Text(QStringLiteral("SVDisp")).isEmpty());
    EXPECT_EQ(Brush(QStringLiteral("ATLED")), colour::kGray);
    EXPECT_FALSE(Shown(QStringLiteral("O1Lb")));
    EXPECT_FALSE(Shown(QStringLiteral("Out1Qty")));
    EXPECT_FALSE(Shown(QStringLiteral("ParaPL")));
}

// PV RECORD and SETTING switch between the trend box and the parameter panel.
TEST_F(MonitorWindowDisplayTest, ViewsSwitchAndTheTrendIsDrawnOncePerChoice) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Find<QPushButton>(QStringLiteral("RunBt0"))->click();
    // The model is set straight into the engine state so the SETTING view has a model C device to
    // show a security panel for.
    SlotAt(window->Engine().State(), 0).Model = kModelC;
    // Lets the first paints after showing finish, so the count below starts from the view switch.
    QCoreApplication::processEvents();  // the window's own first paints are over

    window->RECORD1Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Engine().State().TrendViewActive);
    EXPECT_TRUE(Shown(QStringLiteral("DrawIme")));
    EXPECT_FALSE(Shown(QStringLiteral("ParaPL")));
    EXPECT_TRUE(window->MenuItem(MonitorMenu::PvRecord)->isChecked());
    EXPECT_FALSE(window->MenuItem(MonitorMenu::Setting)->isChecked());
    // Showing the trend box draws the whole chart once; the paint that follows showing it must not
    // draw it again.
    EXPECT_EQ(window->DrawIme().WholeChartDrawings(), 1) << "the paint of the newly shown box adds none";
    // Choosing PV RECORD while already in it draws nothing more.
    window->RECORD1Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->DrawIme().WholeChartDrawings(), 1);
    // Each PV RECORD choice hides the security panel, which gives two entries.
    EXPECT_EQ(panel->SecurityPanel, (std::vector<bool>{false, false}));

    window->SETTING1Click();
    EXPECT_FALSE(window->Engine().State().TrendViewActive);
    EXPECT_TRUE(Shown(QStringLiteral("ParaPL")));
    EXPECT_FALSE(Shown(QStringLiteral("DrawIme")));
    EXPECT_TRUE(window->MenuItem(MonitorMenu::Setting)->isChecked());
    EXPECT_FALSE(window->MenuItem(MonitorMenu::PvRecord)->isChecked());
    // Back in SETTING, the panel is told to show security because slot 0 is model C.
    EXPECT_EQ(panel->SecurityPanel.back(), true) << "a model C device shows its security panel";
}

// Many redraw requests in one event-loop turn collapse into a single paint.
TEST_F(MonitorWindowDisplayTest, TrendRepaintsAtMostOncePerTurn) {
    window->show();
    Find<QPushButton>(QStringLiteral("RunBt0"))->click();
    window->RECORD1Click();
    QCoreApplication::processEvents();
    int paints = 0;
    // Counts paint events and returns false, so the box still paints itself.
    struct PaintCounter : QObject {
        int* Count;
        explicit PaintCounter(int* count) : Count(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*Count;
            return false;
        }
    } counter(&paints);
    window->DrawIme().installEventFilter(&counter);

    // A PV value for the timer ticks to plot.
    SlotAt(window->Engine().State(), 0).PvRaw = 250;
    // Five ticks and an explicit Redraw before the event loop runs give exactly one paint.
    for (int i = 0; i < 5; ++i) window->Timer1Timer();
    window->DrawIme().Redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
    const int drawings = window->DrawIme().WholeChartDrawings();

    // A paint the box did not ask for draws the whole chart.
    window->DrawIme().update();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(window->DrawIme().WholeChartDrawings(), drawings + 1);
    // Removed before the counter, a local, goes out of scope.
    window->DrawIme().removeEventFilter(&counter);
}

// A hidden code box sits under the firmware panel and takes the debug codes.
TEST_F(MonitorWindowDisplayTest, CodeBoxUnderTheFirmwarePanel) {
    window->show();
    window->SETTING1Click();  // the parameter panel in front
    QWidget* fwVersion = Find<QWidget>(QStringLiteral("FWVersion"));
    auto* passEdit = Find<QLineEdit>(QStringLiteral("PassEdit"));
    // Among siblings, later children are drawn on top, so the higher index is above.
    const QObjectList& layers = fwVersion->parentWidget()->children();
    auto above = [&layers](QObject* a, QObject* b) { return layers.indexOf(a) > layers.indexOf(b); };
    EXPECT_TRUE(above(fwVersion, passEdit));

    // A double-click on the firmware panel raises the code box over it.
    QTest::mouseDClick(fwVersion, Qt::LeftButton);
    EXPECT_TRUE(above(passEdit, fwVersion));
    // "probe in" shows the debug panel and error strip and puts the box back underneath.
    Enter(QStringLiteral("probe in"));
    EXPECT_TRUE(Shown(QStringLiteral("DebugPL")));
    EXPECT_TRUE(Shown(QStringLiteral("ErrMessage")));
    EXPECT_TRUE(above(fwVersion, passEdit));
    EXPECT_EQ(passEdit->text(), QStringLiteral("probe in")) << "the box keeps its text";
    // The text shown differs from the text held, so the box echoes the entry masked.
    EXPECT_NE(passEdit->displayText(), passEdit->text()) << "never shown in clear";

    // Matching is case-sensitive, so "Probe out" is treated as an ordinary code and forwarded.
    Enter(QStringLiteral("Probe out"));  // compared exactly: another code
    EXPECT_TRUE(Shown(QStringLiteral("DebugPL")));
    Enter(QStringLiteral("probe out"));
    EXPECT_FALSE(Shown(QStringLiteral("DebugPL")));
    EXPECT_FALSE(Shown(QStringLiteral("ErrMessage")));
    Enter(QStringLiteral("QZW"));
    // Only codes that match neither exact debug word reach the parameter panel.
    EXPECT_EQ(panel->Codes, (std::vector<std::string>{"Probe out", "QZW"}));
}

// The clear button of one slot zeroes only that slot's counters. The error strip goes back to "No
// Error" only when no slot still has errors.
TEST_F(MonitorWindowDisplayTest, ClearButtonResetsOneSlotsCounters) {
    MonitorState& state = window->Engine().State();
    // Counters are written straight into the state, and also shown, so the test needs no polling.
    SlotAt(state, 0).ExecCount = 12;
    SlotAt(state, 0).ErrorCount = 2;
    SlotAt(state, 3).ErrorCount = 1;
    window->ShowExecCount(0, 12);
    window->ShowErrorCount(0, 2);
    window->ShowErrorLine(msg::kReceiveTimeout, colour::kRed);

    // A press alone is enough; the button acts without waiting for release.
    QTest::mousePress(Find<QWidget>(QStringLiteral("ClrBt0")), Qt::LeftButton);
    EXPECT_EQ(SlotAt(state, 0).ExecCount, 0u);
    EXPECT_EQ(SlotAt(state, 0).ErrorCount, 0u);
    EXPECT_EQ(Text(QStringLiteral("ExecCnt0")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("ErrCnt0")), QStringLiteral("0"));
    // Slot 3 still has one error, so the time-out message stays after slot 0 is cleared.
    EXPECT_EQ(Text(QStringLiteral("ErrMessage")), QString::fromLatin1(msg::kReceiveTimeout)) << "slot 3 has errors";

    // Clearing slot 3, the last slot with errors, sets "No Error" in green.
    QTest::mousePress(Find<QWidget>(QStringLiteral("ClrBt3")), Qt::LeftButton);
    auto* errMessage = Find<QLabel>(QStringLiteral("ErrMessage"));
    EXPECT_EQ(errMessage->text(), QStringLiteral("No Error"));
    EXPECT_EQ(ToRgb(errMessage->palette().color(QPalette::WindowText)), colour::kGreen);
}

// EXIT → OK, here the Close2 action, waits for the request in flight before closing and freeing
// the port.
TEST_F(MonitorWindowDisplayTest, ExitOkClosesAfterTheOutstandingRequest) {
    window->show();
    Find<QPushButton>(QStringLiteral("RunBt0"))->click();
    Find<QAction>(QStringLiteral("Close2"))->trigger();
    EXPECT_TRUE(window->isVisible()) << "a request is outstanding";
    // Timing out the outstanding request lets the pending close finish.
    port->FireArmedTimer();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.PortOwner, kPortFree);

    // Shown again: every slot starts off.
    window->show();
    // Showing the window again starts with every slot off and none connected.
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("RunBt0"))->text(), QStringLiteral("Connect"));
    EXPECT_EQ(window->Engine().State().ConnectedCount, 0);
}

// The port's open error reaches the prompter word for word, and the slot and port stay as they
// were.
TEST_F(MonitorWindowDisplayTest, PortThatCannotOpenIsReported) {
    window->show();
    port->SetOpenFailure("no such port");
    Find<QPushButton>(QStringLiteral("RunBt0"))->click();
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"no such port"});
    EXPECT_EQ(Find<QPushButton>(QStringLiteral("RunBt0"))->text(), QStringLiteral("Connect"));
    EXPECT_EQ(app.PortOwner, kPortFree);
}

}  // namespace
}  // namespace tx
