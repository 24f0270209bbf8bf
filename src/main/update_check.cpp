#include "src/main/update_check.hpp"

#include "brinvex/src/log.hpp"
#include "src/app_context/app_context.hpp"
#include "src/main/logging.hpp"
#include "src/utils/stable_sort.hpp"
#include "src/utils/version.hpp"

namespace brinvex_configurator::main {

cmd::Result<std::vector<Version>> get_latest_version(const HttpClient& client, const UpdateSettings& settings) {
    auto body = client.get(settings.manifest_url(), kMaxManifestSize);
    if (!body) {
        return brinvex::make_unexpected(cmd::Error(cmd::Error::Network{std::move(body.error())}));
    }
    auto manifest = read_manifest(*body);
    if (!manifest) {
        return brinvex::make_unexpected(cmd::Error(cmd::Error::Network{std::move(manifest.error())}));
    }
    return std::move(*manifest);
}

bool check_update(std::vector<Version> version) {
    if (version.empty()) {
        return false;
    }
    // Newest first; equal versions keep their order. A text that is no version says nothing of its
    // age: it goes after every real version rather than hide a newer one.
    utils::stable_sort(version, [](const Version& later, const Version& earlier) {
        if (!utils::parse_version(later.version)) {
            return false;
        }
        return !utils::parse_version(earlier.version) ||
               utils::compare_version(earlier.version, later.version) == std::weak_ordering::less;
    });
    const Version& newest = version.front();
    if (utils::compare_version(kVersion, newest.version) != std::weak_ordering::less) {
        return false;
    }
    brinvex::logger(kAppTarget)->warn("最新版本信息：\n{}", debug_text(newest));
    return true;
}

void open_update_url(platform::MessageDialogs& dialogs, platform::UrlOpener& opener, const UpdateSettings& settings,
                     Version /*version*/, std::string str) {
    platform::MessageDialogContent question;
    question.text = std::move(str);
    question.title = "Brinvex Configurator";
    question.buttons = platform::MessageButtons::YesNo;
    question.kind = platform::MessageKind::Info;
    // Whether the page opened is not reported: the page had its answer long before.
    dialogs.show(question, [&opener, page = settings.device_page()](bool yes) {
        if (yes) {
            opener.open(page);
        }
    });
}

}  // namespace brinvex_configurator::main
