#pragma once

#include <functional>

#include "src/platform/file_dialog.hpp"

typedef struct _GtkWindow GtkWindow;

namespace brinvex_configurator::platform::gtk {

// File choosers as GTK dialogs over the application's window; cancelled at once once it has closed.
class GtkFileDialogs final : public FileDialogs {
public:
    explicit GtkFileDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

    std::optional<std::filesystem::path> open_file(const std::vector<FileFilter>& filters) override;
    std::optional<std::filesystem::path> save_file(const std::vector<FileFilter>& filters,
                                                   const std::string& proposed_name) override;

private:
    std::optional<std::filesystem::path> run(bool save, const std::vector<FileFilter>& filters,
                                             const std::string& proposed_name);
    std::function<GtkWindow*()> parent_;
};

} // namespace brinvex_configurator::platform::gtk
