/*
 * Runs Brotli's streaming decoder over one in-memory buffer, enlarging the output until the stream
 * ends, and gives back the complete bytes or nothing.
 */
#include "src/platform/brotli.hpp"

#include <memory>

#include <brotli/decode.h>

namespace brinvex_configurator::platform {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed) {
    const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) {
        return std::nullopt;
    }
    // Start at the stored size and grow as the output needs.
    std::vector<std::uint8_t> out(std::max<std::size_t>(compressed.size(), 64));
    std::size_t available_in = compressed.size();
    const std::uint8_t* next_in = compressed.data();
    std::size_t total = 0;
    for (;;) {
        // Room and pointer are worked out afresh each round, since the resize below may move the
        // buffer; output continues after the `total` bytes already written.
        std::size_t available_out = out.size() - total;
        std::uint8_t* next_out = out.data() + total;
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        total = out.size() - available_out;
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (available_in != 0) {
                return std::nullopt; // bytes after the end of the stream
            }
            out.resize(total);
            return out;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            // For example, 10 compressed bytes that expand to 200 go through sizes 64, 128 and
            // 256, and success then cuts the vector to 200.
            out.resize(out.size() * 2);
            break;
        // The first call already offered the whole input, so wanting more means a truncated
        // stream.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace brinvex_configurator::platform
