// The settings file reader on any bytes: a value or the first fault's message. A value it takes
// passes through validation and the start-up repair, and both written forms read back to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "settings/read.h"
#include "settings/validate.h"
#include "settings/write.h"
#include "settings_store/store.h"

namespace {

// The form the program reads application ids in.
constexpr gyrolune::actions::AppForm kForm = gyrolune::actions::AppForm::desktop_entry;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    Result<settings::Settings> read = settings::deserialize(fuzz::text_of(data, size));
    if (!read.ok()) {
        fuzz::check(!read.error().empty(), "a refused file names its fault");
        return 0;
    }
    (void)settings::validate_settings(*read, kForm);
    const settings::Settings repaired = settings_store::safe_settings(*read, kForm);
    fuzz::check(settings::validate_settings(repaired, kForm).ok(),
                "the start-up repair answers a valid value");
    for (const std::string& written :
         {settings::serialize_pretty(*read), settings::serialize(*read)}) {
        Result<settings::Settings> again = settings::deserialize(written);
        if (!again.ok())
            fuzz::broken("the reader refuses what the writer wrote",
                         again.error() + "\n" + written);
        fuzz::check(again.value() == *read, "a written value reads back differently", written);
    }
    return 0;
}
