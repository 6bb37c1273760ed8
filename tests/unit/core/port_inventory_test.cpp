/*
 * Tests how serial devices become numbered COM slots. ParsePortNames sets present flags from COM
 * names, and ParsePortOption checks one COMn=target option. MapSerialPorts puts option targets at
 * their numbers, then gives listed devices, in path order, the lowest free numbers from 1. It
 * keeps USB adapters on the numbers that PortBindings ties to their serial numbers.
 * FillPortInventory and FillPortInventoryFromNames write such a result into an AppState, replacing
 * its earlier flags and devices.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/port_inventory.h"

namespace {

using Flags = std::vector<int>;

// Lists the indexes of the set flags in ascending order, so a whole flag array compares against a
// short vector such as {1, 3, 12}.
Flags SetFlags(const std::array<bool, tx::kPortCount>& present) {
    Flags set;
    for (int n = 0; n < tx::kPortCount; ++n) {
        if (present[static_cast<std::size_t>(n)]) set.push_back(n);
    }
    return set;
}

// Names is the input, Expected the flag indexes that end up set, and Complete the return value,
// which is false when a malformed name stopped the listing.
struct NamesCase {
    std::vector<std::string> Names;
    Flags Expected;
    bool Complete;
};

class ParsePortNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(ParsePortNamesTest, SetsTheFlagsOfWellFormedNames) {
    std::array<bool, tx::kPortCount> present{};
    EXPECT_EQ(tx::ParsePortNames(GetParam().Names, present), GetParam().Complete);
    EXPECT_EQ(SetFlags(present), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ParsePortNamesTest,
    testing::Values(NamesCase{{"COM1", "COM3", "COM12"}, {1, 3, 12}, true},
                    NamesCase{{"COM15", "COM123"}, {}, true},
                    NamesCase{{"COMX", "COM2"}, {}, false},
                    NamesCase{{"COM5", "COM1X", "COM2"}, {5}, false},  // flags before the stop remain
                    NamesCase{{"com4", "Com5", "XCOM6"}, {}, true},
                    NamesCase{{"COM0"}, {0}, true},
                    NamesCase{{"COM00", "COM09", "COM10"}, {0, 9, 10}, true},
                    NamesCase{{"", "CO", "COM", "COM1234", "COM7"}, {7}, true},
                    NamesCase{{"COM-1", "COM3"}, {}, false},
                    NamesCase{{}, {}, true}));

TEST(ParsePortNames, AddsToFlagsAlreadySet) {
    std::array<bool, tx::kPortCount> present{};
    present[4] = true;
    // The call only adds flags, so index 4 stays set.
    tx::ParsePortNames({"COM2"}, present);
    EXPECT_EQ(SetFlags(present), (Flags{2, 4}));
}

struct OptionCase {
    const char* Text;
    bool Ok;
    int Number;
    const char* Path;
};

class ParsePortOptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ParsePortOptionTest, AcceptsOnlyComNumberAndAbsolutePath) {
    // Seeded with values no valid option yields, so the failure branch can check that a rejected
    // option writes neither output.
    int number = 99;
    std::string path = "unchanged";
    std::string error;
    EXPECT_EQ(tx::ParsePortOption(GetParam().Text, number, path, error), GetParam().Ok);
    if (GetParam().Ok) {
        EXPECT_EQ(number, GetParam().Number);
        EXPECT_EQ(path, GetParam().Path);
        EXPECT_TRUE(error.empty());
    } else {
        EXPECT_EQ(number, 99);
        EXPECT_EQ(path, "unchanged");
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The error stays on one line and quotes the rejected text.
        EXPECT_NE(error.find(GetParam().Text), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParsePortOptionTest,
    testing::Values(OptionCase{"COM3=/dev/ttyUSB0", true, 3, "/dev/ttyUSB0"},
                    OptionCase{"COM0=/dev/ttyS0", true, 0, "/dev/ttyS0"},
                    OptionCase{"COM12=/dev/serial/by-id/usb-FTDI=x", true, 12, "/dev/serial/by-id/usb-FTDI=x"},
                    OptionCase{"COM13=/dev/ttyUSB0", false, 0, ""}, OptionCase{"COM3=ttyUSB0", false, 0, ""},
                    OptionCase{"COM3=", false, 0, ""}, OptionCase{"COM3", false, 0, ""},
                    OptionCase{"com3=/dev/ttyUSB0", false, 0, ""}, OptionCase{"COM=/dev/ttyUSB0", false, 0, ""},
                    OptionCase{"COMX=/dev/ttyUSB0", false, 0, ""}, OptionCase{"COM123=/dev/ttyUSB0", false, 0, ""},
                    OptionCase{"COM-1=/dev/ttyUSB0", false, 0, ""}, OptionCase{"", false, 0, ""},
                    OptionCase{"COM4=tcp://192.168.1.50:4001", true, 4, "tcp://192.168.1.50:4001"},
                    OptionCase{"COM4=tcp://192.168.1.50", false, 0, ""}, OptionCase{"COM4=tcp://:4001", false, 0, ""},
                    OptionCase{"COM4=tcp://host:65536", false, 0, ""}));

// A listed device with the given path and description, manufacturer "maker" and an empty serial
// number, so no binding applies to it.
tx::PortInfo Device(const std::string& path, const std::string& description = "") {
    return tx::PortInfo{path, description, "maker", {}};
}

std::vector<std::string> Paths(const tx::PortMap& map) {
    std::vector<std::string> paths;
    for (const tx::PortInfo& port : map.Ports) paths.push_back(port.DevicePath);
    return paths;
}

TEST(MapSerialPorts, OptionsFirstThenListedDevicesInPathOrder) {
    // Trace: the options put ttyAMA0 on COM0 and ttyS0 on COM2. The listing sorted by path is
    // ttyACM0, ttyS0, ttyUSB0 twice, ttyUSB1. ttyS0 already holds COM2 and the repeated ttyUSB0 is
    // dropped, so the free numbers 1, 3 and 4 go to ttyACM0, ttyUSB0 and ttyUSB1.
    const tx::PortMap map = tx::MapSerialPorts(
        {{2, "/dev/ttyS0"}, {0, "/dev/ttyAMA0"}},
        {Device("/dev/ttyUSB1", "second"), Device("/dev/ttyS0", "on-board"), Device("/dev/ttyACM0"),
         Device("/dev/ttyUSB0", "first"), Device("/dev/ttyUSB0", "first")});
    EXPECT_EQ(map.Names, (std::vector<std::string>{"COM0", "COM1", "COM2", "COM3", "COM4"}));
    // Ports always has thirteen slots, COM0 to COM12, with an empty path where nothing is mapped;
    // Names lists only the filled numbers.
    const std::vector<std::string> expected = {"/dev/ttyAMA0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0",
                                               "/dev/ttyUSB1", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(Paths(map), expected);
    EXPECT_EQ(map.Ports[2].Description, "on-board");  // the option's device keeps the listing's description
    EXPECT_EQ(map.Ports[3].Description, "first");
    EXPECT_EQ(map.Ports[3].Manufacturer, "maker");
    EXPECT_TRUE(map.Left.empty());
}

TEST(MapSerialPorts, LaterOptionForTheSameNumberWins) {
    // Both options name COM1, and the second replaces the first rather than moving to another
    // number.
    const tx::PortMap map = tx::MapSerialPorts({{1, "/dev/a"}, {1, "/dev/b"}}, {});
    EXPECT_EQ(map.Ports[1].DevicePath, "/dev/b");
    EXPECT_EQ(map.Names, (std::vector<std::string>{"COM1"}));
}

TEST(MapSerialPorts, DevicesBeyondCom12AreLeftOut) {
    std::vector<tx::PortInfo> listed;
    for (char c = 'a'; c <= 'p'; ++c) listed.push_back(Device(std::string("/dev/tty") + c));
    // Sixteen devices, ttya to ttyp, with COM5 taken: ttya to ttyd fill COM1 to COM4, ttye to ttyk
    // fill COM6 to COM12, and the last five go to Left.
    const tx::PortMap map = tx::MapSerialPorts({{5, "/dev/opt"}}, listed);
    EXPECT_EQ(map.Names.size(), 12u);           // COM1 to COM12
    EXPECT_EQ(map.Ports[0].DevicePath, "");     // COM0 only ever comes from an option
    EXPECT_EQ(map.Ports[4].DevicePath, "/dev/ttyd");
    EXPECT_EQ(map.Ports[5].DevicePath, "/dev/opt");
    EXPECT_EQ(map.Ports[6].DevicePath, "/dev/ttye");
    EXPECT_EQ(map.Ports[12].DevicePath, "/dev/ttyk");
    ASSERT_EQ(map.Left.size(), 5u);
    EXPECT_EQ(map.Left.front().DevicePath, "/dev/ttyl");
}

TEST(MapSerialPorts, ALinkToAListedDeviceIsNotMappedTwice) {
    namespace fs = std::filesystem;
    // A folder named after the process id keeps separate test processes apart, and remove_all
    // first clears anything an interrupted run left there.
    const fs::path folder = fs::temp_directory_path() / ("tx_ports_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "ttyUSB0") << "";
    fs::create_symlink(folder / "ttyUSB0", folder / "by-id-adapter");

    // The option names the link and the listing names the file it leads to, so the mapping must
    // treat both as one device.
    const tx::PortMap map = tx::MapSerialPorts({{4, (folder / "by-id-adapter").string()}},
                                               {Device((folder / "ttyUSB0").string(), "USB adapter")});
    fs::remove_all(folder);
    EXPECT_EQ(map.Names, (std::vector<std::string>{"COM4"}));
    EXPECT_EQ(map.Ports[4].Description, "USB adapter");
    // The listed file is not placed a second time on COM1, the lowest free number.
    EXPECT_EQ(map.Ports[1].DevicePath, "");
}

TEST(FillPortInventory, SetsFlagsAndDevicesOfTheState) {
    tx::AppState state;
    state.PortPresent[9] = true;  // a second fill replaces the first
    const tx::PortMap map =
        tx::FillPortInventory(state, {{0, "/dev/ttyS0"}}, {Device("/dev/ttyUSB0", "adapter")});
    // Index 9 is off afterwards, unlike with ParsePortNames alone; only COM0 from the option and
    // COM1 from the listing are set.
    EXPECT_EQ(SetFlags(state.PortPresent), (Flags{0, 1}));
    EXPECT_EQ(state.Ports[1].DevicePath, "/dev/ttyUSB0");
    EXPECT_EQ(state.Ports[1].Description, "adapter");
    EXPECT_EQ(state.Ports[0].DevicePath, "/dev/ttyS0");
    EXPECT_EQ(tx::DefaultCommSettingsWord(state.PortPresent), 0x24);
    EXPECT_TRUE(map.Left.empty());
}

TEST(FillPortInventory, NothingListedLeavesEveryFlagOff) {
    tx::AppState state;
    tx::FillPortInventory(state, {}, {});
    EXPECT_EQ(SetFlags(state.PortPresent), Flags{});
    // With no port at all, the default falls back to port field 13, giving 3364.
    EXPECT_EQ(tx::DefaultCommSettingsWord(state.PortPresent), 3364);
}

}  // namespace

TEST(FillPortInventoryFromNames, RegistryNamesOpenByNameWithTheListedDescription) {
    tx::AppState state;
    // A stale path set beforehand shows that the fill clears slots the names do not cover.
    state.Ports[5].DevicePath = "stale";
    // Slots come from the names, not from the listing. Each present COMn opens by the bare name
    // COMn and takes the description of the listed device whose path is exactly \\.\COMn.
    tx::FillPortInventoryFromNames(state, {"COM3", "COM1", "COMX", "COM2"},
                                   {Device("\\\\.\\COM3", "USB Serial Port"), Device("\\\\.\\COM13", "other")});
    EXPECT_EQ(SetFlags(state.PortPresent), (Flags{1, 3}));  // the listing stops at COMX
    EXPECT_EQ(state.Ports[3].DevicePath, "COM3");
    EXPECT_EQ(state.Ports[3].Description, "USB Serial Port");
    EXPECT_EQ(state.Ports[1].DevicePath, "COM1");
    EXPECT_EQ(state.Ports[1].Description, "");  // the device COM13 is not COM1
    EXPECT_EQ(state.Ports[5].DevicePath, "");
    EXPECT_EQ(state.Ports[2].DevicePath, "");
}

namespace {

// A listed USB adapter whose fourth field is the serial number that bindings are keyed on.
tx::PortInfo Adapter(const std::string& path, const std::string& serial) {
    return tx::PortInfo{path, "USB-RS485", "FTDI", serial};
}

// The device path of each COM number from 1 on, "" where none.
std::vector<std::string> PathsByNumber(const tx::PortMap& map, int last) {
    std::vector<std::string> paths;
    for (int n = 1; n <= last; ++n) paths.push_back(map.Ports[static_cast<std::size_t>(n)].DevicePath);
    return paths;
}

}  // namespace

// Each run starts from what the previous one left: the bindings kept per user.
TEST(MapSerialPorts, UsbAdaptersKeepTheirNumbersBySerialNumber) {
    struct Run {
        const char* Name;
        std::vector<tx::PortInfo> Listed;
        std::vector<std::string> Paths;  // COM1, COM2, COM3 after the run
    };
    // In run one, path order gives A on ttyUSB0 COM1 and B COM2. While A is absent its COM1 stays
    // reserved, so ttyS0, which has no serial, skips to COM3 and gets no binding; that is why the
    // kept bindings end as A=1 and B=2.
    const std::vector<Run> runs = {
        {"two identical adapters", {Adapter("/dev/ttyUSB1", "B"), Adapter("/dev/ttyUSB0", "A")},
         {"/dev/ttyUSB0", "/dev/ttyUSB1", ""}},
        {"replugged in the other order: the paths swap, the numbers stay",
         {Adapter("/dev/ttyUSB0", "B"), Adapter("/dev/ttyUSB1", "A")}, {"/dev/ttyUSB1", "/dev/ttyUSB0", ""}},
        {"A pulled out; a port without serial number passes over A's number",
         {Adapter("/dev/ttyUSB0", "B"), Adapter("/dev/ttyS0", "")}, {"", "/dev/ttyUSB0", "/dev/ttyS0"}},
        {"A back under a new name", {Adapter("/dev/ttyUSB0", "B"), Adapter("/dev/ttyS0", ""),
                                     Adapter("/dev/ttyUSB7", "A")},
         {"/dev/ttyUSB7", "/dev/ttyUSB0", "/dev/ttyS0"}},
    };
    tx::PortBindings kept;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.Name);
        const tx::PortMap map = tx::MapSerialPorts({}, run.Listed, kept);
        EXPECT_EQ(PathsByNumber(map, 3), run.Paths);
        // The bindings one run returns are the input of the next.
        kept = map.Bindings;
    }
    EXPECT_EQ(kept, (tx::PortBindings{{"A", 1}, {"B", 2}}));
}

TEST(MapSerialPorts, BindingsGiveWayToOptionsAndToAFullSetOfNumbers) {
    // COM1 is the operator's by option: the adapter bound to it takes the lowest free number and is bound
    // there from now on.
    tx::PortMap map = tx::MapSerialPorts({{1, "/dev/pts/4"}}, {Adapter("/dev/ttyUSB0", "A")}, {{"A", 1}});
    EXPECT_EQ(PathsByNumber(map, 2), (std::vector<std::string>{"/dev/pts/4", "/dev/ttyUSB0"}));
    EXPECT_EQ(map.Bindings, (tx::PortBindings{{"A", 2}}));
    // Numbers kept for absent adapters are used once no other is free.
    tx::PortBindings absent;
    // All twelve numbers are bound to absent serials, so the serial-less ttyS0 takes the lowest
    // one, COM1.
    for (int n = 1; n <= 12; ++n) absent["gone" + std::to_string(n)] = n;
    map = tx::MapSerialPorts({}, {Adapter("/dev/ttyS0", "")}, absent);
    EXPECT_EQ(map.Ports[1].DevicePath, "/dev/ttyS0");
    // A binding to a number outside COM1 to COM12 is ignored.
    map = tx::MapSerialPorts({}, {Adapter("/dev/ttyUSB0", "A")}, {{"A", 40}});
    EXPECT_EQ(map.Ports[1].DevicePath, "/dev/ttyUSB0");
    // The out-of-range 40 is ignored, A gets COM1, and its binding is rewritten to 1.
    EXPECT_EQ(map.Bindings, (tx::PortBindings{{"A", 1}}));
}
