/*
 * Encodes the line settings of the automatic search as one combination index, and walks, counts,
 * labels and converts those combinations. An index is a mixed-radix number with five digits: baud
 * (five values), parity (three), data bits, stop bits and framing (two each), with place values 1,
 * 5, 15, 30 and 60. Presets hold a digit plus one, with 0 meaning open. FirstComboIndex and
 * NextComboIndex step through the combinations that match the fixed presets, and TotalProbesOf
 * counts the probes for a search. The label functions write a fixed-position text once and then
 * patch it for each later combination.
 */
#include "protocol/search_plan.h"

#include "core/conversions.h"
#include "core/message_texts.h"

namespace tx {

namespace {

constexpr int kParityStep = 5;
constexpr int kLengthStep = 15;
constexpr int kStopStep = 30;
constexpr int kFramingStep = 60;
constexpr int kAddressesPerItem = 16;
constexpr int kMsPerProbe = 183;

constexpr std::array<int, kBaudDigits> kBaudRates = {9600, 19200, 38400, 4800, 2400};
// The five-character baud rate of the label.
constexpr std::array<const char*, kBaudDigits> kBaudTexts = {" 9600", "19200", "38400", " 4800", " 2400"};
constexpr std::array<char, kParityDigits> kParityLetters = {'O', 'E', 'N'};

// Label positions, 0-based.
constexpr std::size_t kBaudAt = 6;
constexpr std::size_t kLengthAt = 12;
constexpr std::size_t kParityAt = 14;
constexpr std::size_t kStopAt = 16;
constexpr std::size_t kFramingAt = 18;
constexpr std::size_t kLabelLength = 23;

// A preset's digit, or -1 for "UNKNOW".
int DigitOf(int presetIndex) { return presetIndex - 1; }
bool Fixed(int presetIndex) { return presetIndex > 0; }

}  // namespace

// Worked example: 38400 (digit 2), odd parity (0), 8 data bits (1), 2 stop bits (1) and ASCII (0)
// give 2 + 0 + 15 + 30 + 0 = 47.
int ComboIndexOf(const ComboDigits& d) {
    return d.Baud + kParityStep * d.Parity + kLengthStep * d.Length + kStopStep * d.Stop + kFramingStep * d.Framing;
}

// Inverse of ComboIndexOf: 47 gives 47 % 5 = 2, 47 / 5 % 3 = 0, 47 / 15 % 2 = 1, 47 / 30 % 2 = 1
// and 47 / 60 % 2 = 0.
ComboDigits DigitsOf(int comboIndex) {
    ComboDigits d;
    d.Baud = comboIndex % kBaudDigits;
    d.Parity = comboIndex / kParityStep % kParityDigits;
    d.Length = comboIndex / kLengthStep % 2;
    d.Stop = comboIndex / kStopStep % 2;
    d.Framing = comboIndex / kFramingStep % 2;
    return d;
}

int BaudRateOfDigit(int baudDigit) {
    return kBaudRates[static_cast<std::size_t>(baudDigit % kBaudDigits)];
}

LineSettings LineSettingsOfCombo(int comboIndex) {
    const ComboDigits d = DigitsOf(comboIndex);
    LineSettings line;
    line.BaudRate = BaudRateOfDigit(d.Baud);
    line.DataBits = d.Length == 0 ? 7 : 8;
    constexpr std::array<int, kParityDigits> kParityCodes = {2, 1, 0};  // odd, even, none
    line.ParityCode = kParityCodes[static_cast<std::size_t>(d.Parity)];
    line.StopBits = d.Stop == 0 ? 1 : 2;
    return line;
}

bool IsRtuCombo(int comboIndex) { return DigitsOf(comboIndex).Framing == 1; }

CommSettings CommSettingsOfCombo(int portNumber, int comboIndex) {
    const LineSettings line = LineSettingsOfCombo(comboIndex);
    CommSettings settings;
    settings.PortNumber = portNumber;
    settings.BaudRate = line.BaudRate;
    settings.DataBits = line.DataBits;
    settings.ParityCode = line.ParityCode;
    settings.StopBits = line.StopBits;
    settings.IsRtu = IsRtuCombo(comboIndex);
    return settings;
}

bool AllSettingsKnown(const SearchPresets& p) {
    return Fixed(p.Baud) && Fixed(p.Length) && Fixed(p.Parity) && Fixed(p.Stop) && Fixed(p.Protocol);
}

AddressRange AddressRangeOf(int addressPreset) {
    // An open preset gives a default AddressRange. Preset n covers 16 addresses from (n - 1) * 16
    // + 1, so preset 2 gives 17 to 32, and the last range is cut at kHighestAddress.
    if (addressPreset <= 0) return {};
    const int low = (addressPreset - 1) * kAddressesPerItem + 1;
    const int high = low + kAddressesPerItem - 1;
    return {low, high > kHighestAddress ? kHighestAddress : high};
}

int TotalProbesOf(const SearchPresets& p) { return TotalProbesOf(p, AddressRangeOf(p.Address)); }

int TotalProbesOf(const SearchPresets& p, const AddressRange& range) {
    int total = 1;
    if (!Fixed(p.Baud)) total *= kBaudDigits;
    if (!Fixed(p.Length)) total *= 2;
    if (!Fixed(p.Parity)) total *= kParityDigits;
    if (!Fixed(p.Stop)) total *= 2;
    total *= range.High - range.Low + 1;
    // RTU runs at 8 bits only, so with both data bits and framing open, the three passes ASCII 7,
    // ASCII 8 and RTU 8 replace the two lengths counted above; all open over 16 addresses gives 5
    // * 2 * 3 * 2 * 16 = 960, then 1440.
    if (!Fixed(p.Protocol) && !Fixed(p.Length)) total = total * 3 / 2;
    // With the data bits fixed, an open framing still adds the RTU pass (at 8 data bits), as long as the
    // ASCII pass.
    if (!Fixed(p.Protocol) && Fixed(p.Length)) total *= 2;
    return total;
}

int FirstComboIndex(const SearchPresets& p) {
    ComboDigits d;
    if (Fixed(p.Baud)) d.Baud = DigitOf(p.Baud);
    if (Fixed(p.Length)) d.Length = DigitOf(p.Length);
    if (Fixed(p.Parity)) d.Parity = DigitOf(p.Parity);
    if (Fixed(p.Stop)) d.Stop = DigitOf(p.Stop);
    if (Fixed(p.Protocol)) d.Framing = DigitOf(p.Protocol);
    return ComboIndexOf(d);
}

// Adds the place value of the lowest open digit, so carries move the higher digits as in ordinary
// counting; the tests below then step back onto any fixed digit a carry disturbed.
int NextComboIndex(int comboIndex, const SearchPresets& p) {
    int next = comboIndex;
    if (!Fixed(p.Baud)) {
        next += 1;
    } else if (!Fixed(p.Parity)) {
        next += kParityStep;
    } else if (!Fixed(p.Length)) {
        next += kLengthStep;
    } else if (!Fixed(p.Stop)) {
        next += kStopStep;
    } else if (!Fixed(p.Protocol)) {
        next += kFramingStep;
    } else {
        return kComboCount;
    }
    // A carry may have moved a fixed setting: step it round again, each test on the index as it now is.
    if (Fixed(p.Parity) && DigitsOf(next).Parity != DigitOf(p.Parity)) next += 2 * kParityStep;
    // Fixed data bits bind the ASCII combinations only: RTU always runs at 8 data bits (below), and aligning
    // its length to a fixed 7 would skip RTU combinations at random.
    if (Fixed(p.Length) && DigitsOf(next).Framing == 0 && DigitsOf(next).Length != DigitOf(p.Length)) {
        next += kLengthStep;
    }
    if (Fixed(p.Stop) && DigitsOf(next).Stop != DigitOf(p.Stop)) next += kStopStep;
    // RTU is tried with 8 data bits only.
    if (DigitsOf(next).Length == 0 && DigitsOf(next).Framing == 1) next += kLengthStep;
    if (Fixed(p.Protocol) && DigitsOf(next).Framing != DigitOf(p.Protocol)) next += kFramingStep;
    return next;
}

std::string FirstComboLabel(int portNumber, int comboIndex) {
    const ComboDigits d = DigitsOf(comboIndex);
    // The fixed positions used by FollowComboLabel assume this port part takes six characters; for
    // combination 47 the rest reads 38400,8,O,2,ASCII.
    std::string label = "COM" + DecimalDigits(portNumber, 2) + ",";
    label += kBaudTexts[static_cast<std::size_t>(d.Baud)];
    label += ",";
    label += d.Length == 0 ? "7," : "8,";
    label += kParityLetters[static_cast<std::size_t>(d.Parity)];
    label += ",";
    label += d.Stop == 0 ? "1," : "2,";
    label += d.Framing == 0 ? "ASCII" : "  RTU";
    return label;
}

void FollowComboLabel(std::string& label, int comboIndex) {
    // Padding to 23 characters makes every fixed position below exist.
    if (label.size() < kLabelLength) label.resize(kLabelLength, ' ');
    const ComboDigits d = DigitsOf(comboIndex);
    // Only the first three characters of the baud text are replaced, since all five rates end in
    // 00.
    label.replace(kBaudAt, 3, kBaudTexts[static_cast<std::size_t>(d.Baud)], 3);
    label[kLengthAt] = d.Length == 0 ? '7' : '8';
    label[kParityAt] = kParityLetters[static_cast<std::size_t>(d.Parity)];
    label[kStopAt] = d.Stop == 0 ? '1' : '2';
    label.replace(kFramingAt, 5, d.Framing == 0 ? "ASCII" : "RTU  ");
}

std::string EstimateText(int totalProbes, int probeCount) {
    // Remaining probes at 183 ms each, computed in long long. For example, 1440 probes left give
    // 263520 ms, or 263 s, shown as 4 minutes and 23 seconds; under a minute the minutes part is
    // left out.
    const long long seconds = static_cast<long long>(totalProbes - probeCount) * kMsPerProbe / 1000;
    const long long minutes = seconds / 60;
    std::string text = msg::kEstimateTimeLeft;
    if (minutes != 0) text += std::to_string(minutes) + " " + msg::kMinutesSuffix + ",";
    text += std::to_string(seconds % 60) + msg::kSecondsSuffix;
    return text;
}

std::string SearchCompletedText(int foundCount) {
    return msg::kSearchCompletedPrefix + std::to_string(foundCount) + msg::kItemsSuffix;
}

std::string SearchAbortText(int foundCount) {
    return msg::kSearchAbortPrefix + std::to_string(foundCount) + msg::kItemsSuffix;
}

std::string FoundAddressText(int address) { return ByteToHex(address) + "H"; }

std::string FoundProtocolText(const std::string& comboLabel) {
    // Keeps the text from the baud rate on, dropping the six-character port part; a label of six
    // characters or fewer gives an empty string.
    return comboLabel.size() > kBaudAt ? comboLabel.substr(kBaudAt) : std::string();
}

ComboDigits DigitsOfLine(const LineSettings& line, bool isRtu) {
    ComboDigits d;
    for (int digit = 0; digit < kBaudDigits; ++digit) {
        // A rate not in the table leaves the baud digit as a default ComboDigits holds it.
        if (kBaudRates[static_cast<std::size_t>(digit)] == line.BaudRate) d.Baud = digit;
    }
    // Reverses LineSettingsOfCombo's parity codes: code 0 (none) gives digit 2, code 1 gives 1,
    // and any other code gives 0. Data bits other than 8 read as 7, and stop bits other than 2
    // read as 1.
    d.Parity = line.ParityCode == 0 ? 2 : line.ParityCode == 1 ? 1 : 0;
    d.Length = line.DataBits == 8 ? 1 : 0;
    d.Stop = line.StopBits == 2 ? 1 : 0;
    d.Framing = isRtu ? 1 : 0;
    return d;
}

SearchPresets PresetsOfCombo(int comboIndex, int addressPreset) {
    const ComboDigits d = DigitsOf(comboIndex);
    // Each preset is its digit plus one, since 0 stands for an open setting.
    return {addressPreset, d.Baud + 1, d.Length + 1, d.Parity + 1, d.Stop + 1, d.Framing + 1};
}

LineSelections SelectionsOfPresets(const SearchPresets& p, const LineSelections& current) {
    // The dialog's groups list 2400, 4800, 9600, 19200, 38400 and None, Even, Odd.
    constexpr std::array<int, kBaudDigits> kBaudGroupIndex = {2, 3, 4, 1, 0};
    constexpr std::array<int, kParityDigits> kParityGroupIndex = {2, 1, 0};
    LineSelections line = current;
    // A baud preset of 1 (digit 0, 9600) selects group index 2; open presets leave the current
    // selection as it is.
    if (Fixed(p.Baud)) line.BaudIndex = kBaudGroupIndex[static_cast<std::size_t>(DigitOf(p.Baud))];
    if (Fixed(p.Parity)) line.ParityIndex = kParityGroupIndex[static_cast<std::size_t>(DigitOf(p.Parity))];
    if (Fixed(p.Length)) line.DataIndex = DigitOf(p.Length);
    if (Fixed(p.Stop)) line.StopIndex = DigitOf(p.Stop);
    if (Fixed(p.Protocol)) line.FormatIndex = DigitOf(p.Protocol);
    return line;
}

void MakeDigitsConsistent(int framing, int& length, int parity, int& stop) {
    // RTU forces 8 data bits. With 8 bits, odd or even parity forces one stop bit; with 7 bits, no
    // parity forces two.
    if (framing == 1) length = 1;
    if (length == 1 && (parity == 0 || parity == 1)) stop = 0;
    if (length == 0 && parity == 2) stop = 1;
}

void MakePresetsConsistent(SearchPresets& p) {
    // An open preset gives digit -1, which no rule tests, so it stays open unless a rule assigns
    // it. For example, a fixed RTU with open length and even parity yields Length 2 and Stop 1,
    // fixing both.
    int length = DigitOf(p.Length);
    int stop = DigitOf(p.Stop);
    MakeDigitsConsistent(DigitOf(p.Protocol), length, DigitOf(p.Parity), stop);
    p.Length = length + 1;
    p.Stop = stop + 1;
}

}  // namespace tx
