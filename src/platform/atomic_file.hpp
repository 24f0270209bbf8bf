#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.hpp"

namespace brinvex_configurator::platform {

// Replaces `path` with `content` so that a crash at any moment leaves either the old file or the new
// one, never a part: the bytes go to a temporary file beside it, are flushed to the disk, and the
// temporary file is renamed over the old one. Missing parent folders are created.
// The error is a text naming the step that failed.
brinvex::Result<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                         std::string_view content);

} // namespace brinvex_configurator::platform
