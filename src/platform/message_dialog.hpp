#pragma once

#include <functional>
#include <string>

namespace brinvex_configurator::platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageKind { Info, Warning, Error };

struct MessageDialogContent {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageKind kind = MessageKind::Info;
};

// Modal message dialogs over the application's window. The answer is true for OK or Yes, false for No
// or a dialog closed without a button.
class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;
    // Blocks the calling thread (any thread, the window's own included) until the dialog is answered.
    virtual bool show_blocking(const MessageDialogContent& content) = 0;
    // Returns at once; on_answer runs once, on a thread of the dialog service.
    virtual void show(const MessageDialogContent& content, std::function<void(bool)> on_answer) = 0;
};

} // namespace brinvex_configurator::platform
