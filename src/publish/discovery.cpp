#include "publish/discovery.h"

#include "publish/state_json.h"

namespace tx::publish {

namespace {

std::string NodeId(std::string_view prefix) {
    std::string out;
    for (const char c : prefix) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        out += plain ? c : '_';
    }
    return out;
}

// One unit of the last shown decimal: "1", "0.1", "0.01", "0.001".
std::string Step(int decimals) {
    if (decimals <= 0) return "1";
    return "0." + std::string(static_cast<std::size_t>(decimals - 1), '0') + "1";
}

// The display's limits -1999 and 9999 with the point `decimals` (0 to 3) from the right.
std::string Limit(int digits, int decimals) {
    std::string text = std::to_string(digits);
    decimals = decimals > 3 ? 3 : decimals;
    if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    return text;
}

std::string Common(const Topics& topics, const ControllerState& s, const std::string& node, const char* what) {
    const std::string address = std::to_string(s.Address);
    const std::string id = node + "_" + address + "_" + what;
    std::string out = "{\"name\":" + JsonString(std::string(what) == "pv" ? "PV" : "SV");
    out += ",\"unique_id\":" + JsonString(id);
    out += ",\"state_topic\":" + JsonString(topics.State(s.Address));
    out += ",\"value_template\":" + JsonString(std::string("{{ value_json.") + what + " }}");
    if (s.Unit == "C" || s.Unit == "F") {
        out += ",\"unit_of_measurement\":\"\\u00b0" + s.Unit + "\"";  // the degree sign
        out += ",\"device_class\":\"temperature\"";
    }
    out += ",\"availability_mode\":\"all\",\"availability\":[{\"topic\":" + JsonString(topics.BusOnline()) +
           "},{\"topic\":" + JsonString(topics.Online(s.Address)) +
           ",\"value_template\":\"{{ 'online' if value_json.online else 'offline' }}\"}]";
    out += ",\"device\":{\"identifiers\":[" + JsonString(node + "_" + address) + "],\"name\":" +
           JsonString("TX controller " + address + " on " + topics.Prefix());
    if (s.Model != 0) out += ",\"model\":" + JsonString(std::string("model ") + s.Model);
    return out + "}";
}

}  // namespace

std::vector<OutgoingMessage> DiscoveryMessages(const std::string& discoveryPrefix, const Topics& topics,
                                               const ControllerState& state, bool writable) {
    const std::string node = NodeId(topics.Prefix());
    const std::string address = std::to_string(state.Address);
    std::vector<OutgoingMessage> out;
    std::string sensor = Common(topics, state, node, "pv");
    sensor += ",\"state_class\":\"measurement\",\"suggested_display_precision\":" + std::to_string(state.Decimals) + "}";
    out.push_back({discoveryPrefix + "/sensor/" + node + "/" + address + "_pv/config", sensor, true});
    if (writable) {
        std::string number = Common(topics, state, node, "sv");
        number += ",\"command_topic\":" + JsonString(topics.SvSet(state.Address));
        number += ",\"min\":" + Limit(-1999, state.Decimals) + ",\"max\":" + Limit(9999, state.Decimals);
        number += ",\"step\":" + Step(state.Decimals) + ",\"mode\":\"box\"}";
        out.push_back({discoveryPrefix + "/number/" + node + "/" + address + "_sv/config", number, true});
    }
    return out;
}

}  // namespace tx::publish
