// Decoding of the page table's Brotli streams.
#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::platform::linux_host {

// The plain bytes of one complete Brotli stream; an error text for a damaged or truncated stream or
// one with bytes after its end.
Result<std::string> brotli_decode(std::string_view stream);

}  // namespace gyrolune::platform::linux_host
