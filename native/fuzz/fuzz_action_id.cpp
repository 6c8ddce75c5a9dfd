// Action ids on any text: the label of an action or none, and the parameterised forms with their
// labels. Whatever comes in, a label is valid UTF-8 and a parsed form points into the id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "actions/action_id.h"
#include "actions/custom_action.h"
#include "fuzz_check.h"
#include "text/utf8.h"

namespace {

using namespace gyrolune;

bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string id(fuzz::text_of(data, size));
    for (const actions::AppForm form :
         {actions::AppForm::bundle, actions::AppForm::desktop_entry}) {
        if (const auto label = actions::action_label(id, form)) {
            fuzz::check(utf8::is_valid(*label), "a label is valid UTF-8", *label);
        }
        (void)actions::is_app_path_id(id, form);
    }
    fuzz::check(utf8::is_valid(actions::app_display_name(id)), "an app name is valid UTF-8");

    const auto action = custom_action::parse(id);
    if (!action) return 0;
    fuzz::check(utf8::is_valid(id), "only a UTF-8 id is a custom action", id);
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, custom_action::Shortcut>) {
                fuzz::check(inside(a.name, id), "a shortcut name points into the id");
            } else if constexpr (std::is_same_v<A, custom_action::Url>) {
                fuzz::check(inside(a.url, id), "a URL points into the id");
                fuzz::check(utf8::is_valid(custom_action::url_short_form(a.url)),
                            "a short URL is valid UTF-8");
            } else if constexpr (std::is_same_v<A, custom_action::Open>) {
                fuzz::check(inside(a.path, id), "a path points into the id");
            }
        },
        *action);
    fuzz::check(utf8::is_valid(custom_action::label(*action)), "a custom label is valid UTF-8", id);
    return 0;
}
