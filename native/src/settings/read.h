// The readers of the settings records.
//
// File reader: the whole text of the settings file. Patch reader: the
// `patch` argument of a settings change, already parsed by the command
// layer; an absent key and a null value both leave the key absent.
// Both stop at the first fault and answer its message; nothing is partly read.
#pragma once

#include <string_view>
#include <vector>

#include "json/value.h"
#include "settings/records.h"
#include "settings/value_rules.h"
#include "util/result.h"

namespace gyrolune::settings {

// The settings file: strict JSON (at most 127 levels deep, nothing but
// whitespace after the document), then the `Settings` record.
Result<Settings> deserialize(std::string_view text);

// A settings change from a parsed command argument.
Result<SettingsPatch> read_patch(const json::Value& patch);

// The record readers, for either form.
Status read_settings(const json::Value& v, Form form, Settings& out);
Status read_dial_item(const json::Value& v, Form form, DialItem& out);
Status read_dial_items(const json::Value& v, Form form, std::vector<DialItem>& out);
Status read_app_dial(const json::Value& v, Form form, AppDial& out);
Status read_custom_gesture(const json::Value& v, Form form, CustomGesture& out);

}  // namespace gyrolune::settings
