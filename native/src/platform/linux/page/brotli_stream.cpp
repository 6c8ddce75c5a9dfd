#include "platform/linux/page/brotli_stream.h"

#include <brotli/decode.h>

#include <memory>

namespace gyrolune::platform::linux_host {

Result<std::string> brotli_decode(std::string_view stream) {
    std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!state) return fail("out of memory for the Brotli decoder");

    std::string out;
    const uint8_t* next_in = reinterpret_cast<const uint8_t*>(stream.data());
    size_t avail_in = stream.size();
    for (;;) {
        uint8_t buffer[16384];
        uint8_t* next_out = buffer;
        size_t avail_out = sizeof buffer;
        BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in,
                                                              &avail_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - avail_out);
        switch (r) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (avail_in != 0) return fail("bytes after the end of the Brotli stream");
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return fail("truncated Brotli stream");
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return fail(std::string("damaged Brotli stream: ") +
                            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
        }
    }
}

}  // namespace gyrolune::platform::linux_host
