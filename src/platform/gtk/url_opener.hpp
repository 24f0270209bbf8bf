#pragma once

#include "src/platform/url_opener.hpp"

namespace brinvex_configurator::platform::gtk {

// Opens web addresses with the desktop's default handler (through GIO).
class GioUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

} // namespace brinvex_configurator::platform::gtk
