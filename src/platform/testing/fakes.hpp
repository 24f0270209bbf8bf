#pragma once

// Test doubles of the platform services, for tests of code that uses them.

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/platform/file_dialog.hpp"
#include "src/platform/message_dialog.hpp"
#include "src/platform/url_opener.hpp"
#include "src/platform/window.hpp"

namespace brinvex_configurator::platform::testing {

// Answers dialogs from a script of answers (false once the script is used up) and records them.
// Non-blocking dialogs answer at once, on the calling thread.
class FakeMessageDialogs final : public MessageDialogs {
public:
    void push_answer(bool answer);
    [[nodiscard]] std::vector<MessageDialogContent> shown() const;

    bool show_blocking(const MessageDialogContent& content) override;
    void show(const MessageDialogContent& content, std::function<void(bool)> on_answer) override;

private:
    bool next(const MessageDialogContent& content);
    mutable std::mutex mutex_;
    std::deque<bool> answers_;
    std::vector<MessageDialogContent> shown_;
};

// Answers file dialogs with a set path (or a cancel) and records the filters and names asked with.
class FakeFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> answer;
    std::vector<std::vector<FileFilter>> filters_seen;
    std::vector<std::string> proposed_names;

    std::optional<std::filesystem::path> open_file(const std::vector<FileFilter>& filters) override;
    std::optional<std::filesystem::path> save_file(const std::vector<FileFilter>& filters,
                                                   const std::string& proposed_name) override;
};

// Records the addresses it was asked to open; refuses what the real opener refuses.
class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    [[nodiscard]] std::vector<std::string> opened() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

struct EmittedEvent {
    std::string name;
    nlohmann::json payload;
};

// A window that records what it was asked to do.
class FakeWindow final : public Window {
public:
    [[nodiscard]] std::string label() const override { return "main"; }
    void set_size(double width, double height) override;
    void show() override;
    [[nodiscard]] Theme theme() const override { return current_theme; }
    void emit(const std::string& name, nlohmann::json payload) override;

    [[nodiscard]] std::vector<EmittedEvent> events() const;

    Theme current_theme = Theme::Light;
    double width = 800.0;
    double height = 600.0;
    bool visible = false;

private:
    mutable std::mutex mutex_;
    std::vector<EmittedEvent> events_;
};

} // namespace brinvex_configurator::platform::testing
