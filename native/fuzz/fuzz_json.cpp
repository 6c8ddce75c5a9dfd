// The strict JSON reader on any bytes: a value or a message, at any nesting depth; what it reads
// the writers write back in a form it reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    Result<json::Value> v = json::parse(fuzz::text_of(data, size));
    if (!v.ok()) {
        fuzz::check(!v.error().empty(), "a refused document names its fault");
        return 0;
    }
    const std::string compact = json::write_compact(*v);
    const std::string pretty = json::write_pretty(*v);
    for (const std::string& written : {compact, pretty}) {
        Result<json::Value> again = json::parse(written);
        if (!again.ok()) fuzz::broken("the reader refuses what the writer wrote", written);
        fuzz::check(json::write_compact(*again) == compact,
                    "a written document reads back differently", written);
    }
    return 0;
}
