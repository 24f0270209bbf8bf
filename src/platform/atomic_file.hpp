#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace brinvex_configurator::platform {

// Who may read a file that write_file_atomically writes.
enum class FileAccess {
    owner_only, // mode 0600, whatever the file had (the program's own store files)
    as_usual,   // a new file as the user's umask makes it, an existing one keeps its mode (files to share)
};

// Replaces the file at `path` with `content` so that a crash or a full disk at any moment leaves
// either the old file or the new one, never a part: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over the old one. A symbolic
// link at `path` is followed: the file it leads to is replaced, and the link stays. As the system
// guards links, another user's link in a folder where anyone may put files (sticky and writable by
// all, as /tmp) is not followed unless the folder is that user's too: the write fails and changes
// nothing. That rule holds for the links at the end of `path` whatever the system's setting
// (fs.protected_symlinks); links among the folders of `path` are the system's to follow, as its
// setting rules. Missing folders of `path` are created, none on the way to where a link leads. The
// error is a text naming the step that failed.
brinvex::Result<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                         std::string_view content, FileAccess access);

} // namespace brinvex_configurator::platform
