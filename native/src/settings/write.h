// The writers of the settings records. Both forms write the keys in field
// order, `gestureBindings` ascending by key, every dial item with all four
// keys; they append straight into one buffer and cannot fail.
#pragma once

#include <string>
#include <vector>

#include "json/write.h"
#include "settings/records.h"

namespace gyrolune::settings {

// The compact form: command replies and events.
std::string serialize(const Settings& s);
// The pretty form: the bytes of the settings file (no final line feed).
std::string serialize_pretty(const Settings& s);

// The compact array of a list of dial items.
std::string serialize_dial_items(const std::vector<DialItem>& items);
// The compact member `"samples":[[[x,y],...],...]`.
std::string serialize_samples_field(const Samples& samples);

// Building blocks for other writers that embed these records.
void write_settings(json::Writer& w, const Settings& s);
void write_dial_items(json::Writer& w, const std::vector<DialItem>& items);
void write_samples(json::Writer& w, const Samples& samples);

}  // namespace gyrolune::settings
