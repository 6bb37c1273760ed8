#pragma once
// Home Assistant's MQTT discovery for one controller: a sensor for its PV and, where set values may be
// written, a number entity for its SV, both read from the controller's state topic and available while
// the publisher and the controller are online. Retained, under
//   DISCOVERY/sensor/NODE/A_pv/config and DISCOVERY/number/NODE/A_sv/config
// where NODE is the topic prefix with every character Home Assistant does not take in an id as '_'.
#include <string>
#include <vector>

#include "publish/backlog.h"
#include "publish/controller_state.h"
#include "publish/topics.h"

namespace tx::publish {

// The configurations for `state` (address, model, unit, decimals); the number entity only when
// `writable`.
std::vector<OutgoingMessage> DiscoveryMessages(const std::string& discoveryPrefix, const Topics& topics,
                                               const ControllerState& state, bool writable);

}  // namespace tx::publish
