// Process start: the options, the shared state and the serial-port inventory, the long-lived windows in
// their order, and the message loop. The process ends when the main window closes.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_bus.h"
#include "app/qt/main_window.h"
#include "app/qt/dialog_file_chooser.h"
#include "app/qt/quit_on_signal.h"
#include "app/qt/slot_addresses.h"
#include "app/qt/tx_application.h"
#include "app/qt/wheel_focus_guard.h"
#include "app/qt/window_placement.h"
#include "app/qt/ramp_wiring.h"
#include "app/qt/recorder_wiring.h"
#include "app/qt/traffic_log_wiring.h"
#include "core/app_config.h"
#include "core/app_state.h"
#include "core/port_inventory.h"
#include "core/printable_text.h"
#include "core/program_version.h"
#include "core/settings_file.h"
#include "core/utility_options.h"
#include "link/qt/device_port.h"
#include "link/qt/port_bindings_store.h"
#include "link/qt/serial_port_list.h"
#include "link/steady_clock.h"
#include "monitor/qt/monitor_window.h"
#include "parameters/qt/parameter_panel.h"
#include "protocol/qt/update_message_window.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_prompter.h"
#include "ui/user_settings.h"

namespace {

std::vector<std::string> Arguments(int argc, char* argv[]) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

// One line on stderr, whatever the text holds.
void Complain(const std::string& text) {
    std::fprintf(stderr, "txutil: %s\n", tx::PrintableText(text, tx::kMessageLineLimit).c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    tx::CatchTerminationSignals();
    // The help needs no window system, so it comes before the application object.
    if (tx::AsksForHelp(Arguments(argc, argv))) {
        std::fputs(tx::UtilityHelpText().c_str(), stdout);
        return 0;
    }
    if (tx::AsksForVersion(Arguments(argc, argv))) {
        std::fputs(tx::VersionLine("txutil").c_str(), stdout);
        return 0;
    }

    tx::TxApplication app(argc, argv);  // takes the toolkit's own options out of argv
    QApplication::setApplicationName(QStringLiteral("Telva TX4300/TX4100 communication utility"));
    QApplication::setQuitOnLastWindowClosed(false);
    tx::QuitOnTerminationSignals(&app);
    tx::InstallWheelFocusGuard();

    tx::UtilityOptions options;
    std::string error;
    if (!tx::ParseUtilityOptions(Arguments(argc, argv), options, error)) {
        Complain(error);
        return 1;
    }

    // The demo works in a folder of its own, so the operator's settings file is never read or written.
    QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("txutil-demo-XXXXXX")));
    if (options.Demo && (!scratch.isValid() || !QDir::setCurrent(scratch.path()))) {
        Complain("no scratch folder for the demo: " + scratch.errorString().toStdString());
        return 1;
    }
    // Nor the window places and folders the operator's own runs keep.
    if (options.Demo) QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    const tx::WindowPlacement placement({QStringLiteral("MainForm"), QStringLiteral("PMonitor"),
                                         QStringLiteral("PRecord"), QStringLiteral("TrafficLog")});

    tx::AppState state;
    std::vector<std::string> warnings;
    state.Config = tx::LoadAppConfig(tx::kAppConfigFileName, &warnings);
    for (const std::string& warning : warnings) Complain(warning);
    // Read again at every activation of the main window, but told about only here.
    if (const std::string warning = tx::SettingsFileWarning(tx::kSettingsFileName); !warning.empty()) Complain(warning);

    // The simulator outlives the windows, whose ports may still be open on it.
    std::unique_ptr<tx::sim::PtyServer> demoBus;
    if (options.Demo) {
        demoBus = tx::StartDemoBus(state.Config.UnlockCode, error, options.WireTime);
        if (!demoBus) {
            Complain("demo bus: " + error);
            return 1;
        }
        // Given last, the demo takes COM1 whatever else was asked; the system's ports follow it.
        options.Ports.push_back(tx::PortOption{tx::kDemoComNumber, demoBus->DevicePath()});
        std::printf("txutil: demo bus on %s as COM%d, working in %s\n", demoBus->DevicePath().c_str(),
                    tx::kDemoComNumber, qPrintable(scratch.path()));
        std::fflush(stdout);
    }

    // USB adapters keep their COM numbers between runs, by serial number, in the user's own settings (which
    // the demo leaves alone). Taken at start and again whenever the protocol dialog opens.
    const std::unique_ptr<QSettings> userSettings = tx::OpenUserSettings();
    auto takeInventory = [&]() {
#ifdef _WIN32
        // Windows names its ports itself; --port options are not needed there.
        tx::FillPortInventoryFromNames(state, tx::RegistrySerialPortNames(), tx::ListSerialPorts());
        const tx::PortMap ports;
#else
        const tx::PortBindings known = options.Demo ? tx::PortBindings{} : tx::LoadPortBindings(*userSettings);
        const tx::PortMap ports = tx::FillPortInventory(state, options.Ports, tx::ListSerialPorts(), known);
        if (!options.Demo && ports.Bindings != known) tx::SavePortBindings(*userSettings, ports.Bindings);
#endif
        if (demoBus) state.Ports[tx::kDemoComNumber].Description = "simulated bus of the demo";
        return ports;
    };
    const tx::PortMap ports = takeInventory();
    for (const tx::PortInfo& left : ports.Left) {
        Complain("no COM number left for " + left.DevicePath);
    }
    auto resolve = [&state](int number) {
        return number >= 0 && number < tx::kPortCount ? state.Ports[static_cast<std::size_t>(number)].DevicePath
                                                       : std::string();
    };

    // Message boxes and file dialogs come up over the window that asked: the main window's, the protocol
    // dialog's and the recorder's over the active (modal) window, each other tool's over its own window.
    tx::MessageBoxPrompter prompter;
    tx::MessageBoxPrompter monitorPrompter;
    tx::MessageBoxPrompter rampPrompter;
    tx::MessageBoxPrompter trafficPrompter;
    tx::ModalDialogRunner runner;
    tx::SystemClock clock;
    tx::TMainForm mainForm(tx::MainFormParts{state, prompter, runner, clock,
                                             std::make_unique<tx::DevicePort>(resolve),
                                             std::make_unique<tx::DevicePort>(resolve)});
    QObject::connect(&mainForm, &tx::TMainForm::Closed, &app, &QApplication::quit);
    mainForm.SetInventoryTaker([&takeInventory] { takeInventory(); });
    tx::DialogFileChooser files(mainForm.OpenDialog1(), mainForm.SaveDialog1(),
                                [] { return QApplication::activeModalWidget(); });
    tx::DialogFileChooser monitorFiles(mainForm.OpenDialog1(), mainForm.SaveDialog1());
    tx::DialogFileChooser rampFiles(mainForm.OpenDialog1(), mainForm.SaveDialog1());
    tx::DialogFileChooser trafficFiles(mainForm.OpenDialog1(), mainForm.SaveDialog1());
    // The demo's working folder goes at its end: its file dialogs start in the operator's home folder, so a
    // file saved there without choosing a folder is not lost with it.
    if (options.Demo) {
        for (tx::DialogFileChooser* chooser : {&files, &monitorFiles, &rampFiles, &trafficFiles}) {
            chooser->SetStartFolder(QDir::homePath());
        }
    }
    tx::RecorderData recorderData;
    tx::InstallRecorder(mainForm, state, recorderData, prompter, clock, &files);
    // The long-lived tool windows follow the main window, in this order.
    tx::TPMonitor pMonitor(tx::MonitorWindowParts{state, monitorPrompter, clock,
                                                  std::make_unique<tx::DevicePort>(resolve),
                                                  /*Width=*/0, tx::ParameterPanel::Factory(), &monitorFiles});
    mainForm.SetMonitorWindow(&pMonitor);
    // The ramp/soak editor reads and writes through the monitor's engine: made after the monitor, it is gone
    // before it.
    tx::TRampSoak rampSoak(&pMonitor.Engine(), rampPrompter, rampFiles);
    tx::InstallRampSoakEditor(pMonitor, rampSoak);
    if (demoBus) tx::PresetSlotAddresses(pMonitor, tx::kDemoSlotAddresses);
    tx::TDISPUPDATE dispUpdate(mainForm.Timer1(), &mainForm);
    mainForm.SetUpdateMessageWindow(&dispUpdate);
    mainForm.SetMessageWindowClose([&dispUpdate] { dispUpdate.close(); });
    tx::TrafficLog trafficLog;
    const std::unique_ptr<tx::TrafficLogWindow> trafficLogWindow =
        tx::InstallTrafficLog(mainForm, pMonitor, trafficLog, trafficFiles, trafficPrompter);
    // A hidden window asks nothing; whatever comes while it is hidden goes over the active window.
    const auto whileShown = [](QWidget* window) {
        return [window]() -> QWidget* { return window->isVisible() ? window : nullptr; };
    };
    monitorPrompter.SetOwner(whileShown(&pMonitor));
    monitorFiles.SetOwner(whileShown(&pMonitor));
    rampPrompter.SetOwner(whileShown(&rampSoak));
    rampFiles.SetOwner(whileShown(&rampSoak));
    trafficPrompter.SetOwner(whileShown(trafficLogWindow.get()));
    trafficFiles.SetOwner(whileShown(trafficLogWindow.get()));
    mainForm.ShowAtStart();
    QApplication::exec();
    return 0;
}
