// Semantic versions (Semantic Versioning 2.0.0): major.minor.patch, optional pre-release
// identifiers after "-" and build metadata after "+".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::util {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre;    // without the "-", empty when there is none
    std::string build;  // without the "+", empty when there is none
    bool operator==(const SemVer&) const = default;
};

// Nothing unless `text` is a semantic version exactly (no blanks, no "v", no leading zeros).
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: negative when `a` comes before `b`, 0 when they rank the same, positive after.
// Numbers first, then a pre-release ranks before its release, pre-release identifiers compare one
// by one (numeric ones as numbers and before alphanumeric ones, a shorter list first when all
// before are equal); build metadata never counts, so 1.0.0+a and 1.0.0+b rank the same.
int compare_precedence(const SemVer& a, const SemVer& b);

// "1.2.3", "1.2.3-beta.1", "1.2.3+build.5", "1.2.3-rc.1+build.5".
std::string to_string(const SemVer& v);

}  // namespace gyrolune::util
