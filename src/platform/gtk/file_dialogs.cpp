#include "src/platform/gtk/file_dialogs.hpp"

#include <gtk/gtk.h>

#include "src/platform/gtk/held_dialog.hpp"
#include "src/platform/gtk/main_thread.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

// "*.[pP][cC][fF]": extensions match whatever their case.
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (char c : extension) {
        const char lower = g_ascii_tolower(c);
        const char upper = g_ascii_toupper(c);
        if (lower == upper) {
            pattern += c;
        } else {
            pattern += std::string("[") + lower + upper + "]";
        }
    }
    return pattern;
}

// The chooser asks before replacing the file the user typed, but not before replacing the one that the
// default extension makes of it; this asks for that one. True to go ahead.
bool confirm_replacing(GtkWidget* chooser, const std::filesystem::path& chosen, const std::vector<FileFilter>& filters) {
    const std::filesystem::path target = with_default_extension(chosen, filters);
    std::error_code ec;
    if (target == chosen || !std::filesystem::exists(target, ec)) {
        return true;
    }
    // Worded and laid out as the chooser's own question for the name the user typed.
    const HeldDialog ask(gtk_message_dialog_new(
        GTK_WINDOW(chooser), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "A file named \u201c%s\u201d already exists. Do you want to replace it?",
        target.filename().c_str()));
    gtk_dialog_add_buttons(GTK_DIALOG(ask.get()), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(ask.get()), GTK_RESPONSE_ACCEPT);
    return ask.run() == GTK_RESPONSE_ACCEPT;
}

} // namespace

std::optional<std::filesystem::path> GtkFileDialogs::open_file(const std::vector<FileFilter>& filters) {
    return run(false, filters, {});
}

std::optional<std::filesystem::path> GtkFileDialogs::save_file(const std::vector<FileFilter>& filters,
                                                               const std::string& proposed_name) {
    auto chosen = run(true, filters, proposed_name);
    if (!chosen) {
        return std::nullopt;
    }
    return with_default_extension(*chosen, filters);
}

std::optional<std::filesystem::path> GtkFileDialogs::run(bool save, const std::vector<FileFilter>& filters,
                                                         const std::string& proposed_name) {
    return call_on_main([&]() -> std::optional<std::filesystem::path> {
        GtkWindow* parent = parent_();
        if (parent == nullptr) {
            return std::nullopt; // the window has closed: cancelled
        }
        const HeldDialog held(gtk_file_chooser_dialog_new(
            save ? "Save File" : "Open File", parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
            "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr));
        GtkWidget* dialog = held.get();
        // Closing the window closes the chooser too, as a cancel; else its loop would hold the exit.
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        for (const auto& filter : filters) {
            GtkFileFilter* f = gtk_file_filter_new();
            gtk_file_filter_set_name(f, filter.name.c_str());
            for (const auto& ext : filter.extensions) {
                gtk_file_filter_add_pattern(f, any_case_pattern(ext).c_str());
            }
            gtk_file_chooser_add_filter(chooser, f);
        }
        if (save) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!proposed_name.empty()) {
                gtk_file_chooser_set_current_name(chooser, proposed_name.c_str());
            }
        }
        std::optional<std::filesystem::path> result;
        while (held.run() == GTK_RESPONSE_ACCEPT) {
            // Null for a place that is not a local file: treated as a cancel.
            gchar* name = gtk_file_chooser_get_filename(chooser);
            if (name == nullptr) {
                break;
            }
            const std::filesystem::path chosen(name);
            g_free(name);
            if (!save || confirm_replacing(dialog, chosen, filters)) {
                result = chosen;
                break;
            }
        }
        return result;
    });
}

} // namespace brinvex_configurator::platform::gtk
