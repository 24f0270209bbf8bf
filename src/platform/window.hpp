#pragma once

#include <string>

#include "src/platform/event_sink.hpp"

namespace brinvex_configurator::platform {

enum class Theme { Light, Dark };

[[nodiscard]] constexpr const char* theme_name(Theme theme) {
    return theme == Theme::Dark ? "dark" : "light";
}

// Name of the event the window emits when the system theme changes; its payload is the theme name.
inline constexpr const char* kThemeChangedEvent = "platform:theme-changed";

// The application's window as commands see it. Every member may be called from any thread.
class Window : public EventSink {
public:
    [[nodiscard]] virtual std::string label() const = 0;
    // Inner size in logical pixels.
    virtual void set_size(double width, double height) = 0;
    virtual void show() = 0;
    [[nodiscard]] virtual Theme theme() const = 0;
};

} // namespace brinvex_configurator::platform
