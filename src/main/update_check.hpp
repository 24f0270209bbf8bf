#pragma once
// The update check: the release manifest from the update server, whether its newest release is newer
// than this program, and the question whether to open the maker's device page.

#include <string>
#include <vector>

#include "src/cmd/error.hpp"
#include "src/main/http_client.hpp"
#include "src/main/update_settings.hpp"
#include "src/main/version_manifest.hpp"
#include "src/platform/message_dialog.hpp"
#include "src/platform/url_opener.hpp"

namespace brinvex_configurator::main {

// The manifest in the server's order. Any failure (no connection, time-out, a body larger than
// kMaxManifestSize, a body that does not read) is the `network` error with the client's text. Blocks
// for at most the client's time-out.
cmd::Result<std::vector<Version>> get_latest_version(const HttpClient& client, const UpdateSettings& settings);

// Whether the newest of the releases is newer than this program. Logs that release when it is.
bool check_update(std::vector<Version> version);

// Asks `str` with Yes and No and returns at once; a Yes opens the maker's device page in the system
// browser. The release plays no part.
void open_update_url(platform::MessageDialogs& dialogs, platform::UrlOpener& opener, const UpdateSettings& settings,
                     Version version, std::string str);

}  // namespace brinvex_configurator::main
