/*
 * Answers platform calls in memory from values the test sets beforehand, and keeps what was asked
 * for the test to inspect. Both message dialog calls go through next, which uses up the scripted
 * answers first in, first out. Shown messages, opened addresses and window events are copied out
 * under a mutex, so they can be read while other threads add to them. The file dialog fields and
 * the window's size and visibility are plain public members without a lock.
 */
#include "src/platform/testing/fakes.hpp"

namespace brinvex_configurator::platform::testing {

void FakeMessageDialogs::push_answer(bool answer) {
    const std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<MessageDialogContent> FakeMessageDialogs::shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
}

// Records the content before looking for an answer, so a dialog that finds the script empty is
// listed too. After pushing true and false, three calls return true, false, false.
bool FakeMessageDialogs::next(const MessageDialogContent& content) {
    const std::lock_guard lock(mutex_);
    shown_.push_back(content);
    if (answers_.empty()) {
        return false;
    }
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool FakeMessageDialogs::show_blocking(const MessageDialogContent& content) {
    return next(content);
}

void FakeMessageDialogs::show(const MessageDialogContent& content, std::function<void(bool)> on_answer) {
    // next has released the mutex before the callback runs, so on_answer may itself show a dialog
    // or call shown().
    on_answer(next(content));
}

std::optional<std::filesystem::path> FakeFileDialogs::open_file(const std::vector<FileFilter>& filters) {
    filters_seen.push_back(filters);
    return answer;
}

std::optional<std::filesystem::path> FakeFileDialogs::save_file(const std::vector<FileFilter>& filters,
                                                                const std::string& proposed_name) {
    // Recorded before the cancel check, so a cancelled save is listed as well.
    filters_seen.push_back(filters);
    proposed_names.push_back(proposed_name);
    if (!answer) {
        return std::nullopt;
    }
    return with_default_extension(*answer, filters);
}

bool FakeUrlOpener::open(const std::string& url) {
    if (!is_openable_web_url(url)) {
        // A refused address is not added to opened().
        return false;
    }
    const std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return true;
}

std::vector<std::string> FakeUrlOpener::opened() const {
    const std::lock_guard lock(mutex_);
    return opened_;
}

void FakeWindow::set_size(double w, double h) {
    width = w;
    height = h;
}

void FakeWindow::show() {
    visible = true;
}

void FakeWindow::emit(const std::string& name, nlohmann::json payload) {
    const std::lock_guard lock(mutex_);
    events_.push_back({name, std::move(payload)});
}

std::vector<EmittedEvent> FakeWindow::events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

} // namespace brinvex_configurator::platform::testing
