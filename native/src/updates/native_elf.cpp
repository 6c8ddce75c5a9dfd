// Whether a file is a program this build can run: the ELF header's class, byte order, type and
// machine. The start probe and the update archive's reader both ask it.
#include <cstdint>
#include <string_view>

#include "updates/unpack.h"

namespace gyrolune::updates {
namespace {

// ELF e_machine values of the architectures we build for.
#if defined(__x86_64__)
constexpr std::uint16_t kMachine = 62;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = 183;
#elif defined(__i386__)
constexpr std::uint16_t kMachine = 3;
#elif defined(__arm__)
constexpr std::uint16_t kMachine = 40;
#elif defined(__riscv)
constexpr std::uint16_t kMachine = 243;
#else
#error "no ELF machine number for this architecture"
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? 2 : 1;  // ELFCLASS64 or ELFCLASS32
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = 1;  // ELFDATA2LSB
#else
constexpr unsigned char kData = 2;
#endif

}  // namespace

bool is_native_elf(std::string_view head) {
    if (head.size() < 20) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(head.data());
    if (b[0] != 0x7f || b[1] != 'E' || b[2] != 'L' || b[3] != 'F') return false;
    if (b[4] != kClass || b[5] != kData) return false;
    const std::uint16_t type = kData == 1 ? static_cast<std::uint16_t>(b[16] | b[17] << 8)
                                          : static_cast<std::uint16_t>(b[16] << 8 | b[17]);
    const std::uint16_t machine = kData == 1 ? static_cast<std::uint16_t>(b[18] | b[19] << 8)
                                             : static_cast<std::uint16_t>(b[18] << 8 | b[19]);
    // ET_EXEC, or ET_DYN for a position-independent executable.
    return (type == 2 || type == 3) && machine == kMachine;
}

}  // namespace gyrolune::updates
