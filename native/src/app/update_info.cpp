#include "app/update_info.h"

#include "json/write.h"

namespace gyrolune::app {

std::string serialize_update_info(const UpdateInfo& info) {
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("version");
    w.string(info.version);
    w.key("notes");
    w.string_or_null(info.notes);
    w.end_object();
    return out;
}

}  // namespace gyrolune::app
