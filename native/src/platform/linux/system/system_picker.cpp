// The open panel: a GTK file chooser for one file or one folder. The command is answered from the
// dialog's response signal, so the caller's handler returns at once and no nested main loop runs.
#include <gtk/gtk.h>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_system {
namespace {

namespace text = system::text;

// Response id of the button that takes the selected (or the open) folder itself. Its mnemonic
// (Alt+F) chooses a folder from the keyboard: Return on a folder typed after Ctrl+L opens it.
constexpr int kChooseFolder = 1;
constexpr const char* kChooseFolderLabel = "选择这个文件夹(_F)";

struct Pending {
    PickDone done;
    GtkWidget** open;  // the picker's pointer to the open dialog, cleared on the response
};

std::optional<std::string> take_filename(gchar* name) {
    const handle::Chars owned(name);
    if (!owned) return std::nullopt;
    return std::string(owned.get());
}

// The dialog's handler owns its Pending: it goes with the handler, also when the dialog is
// destroyed without an answer.
void forget_pending(gpointer data, GClosure*) {
    delete static_cast<Pending*>(data);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    std::optional<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        chosen = take_filename(gtk_file_chooser_get_filename(chooser));
    } else if (response == kChooseFolder) {
        chosen = take_filename(gtk_file_chooser_get_filename(chooser));
        if (chosen && !g_file_test(chosen->c_str(), G_FILE_TEST_IS_DIR)) chosen.reset();
        if (!chosen) chosen = take_filename(gtk_file_chooser_get_current_folder(chooser));
    }
    PickDone done = std::move(pending->done);
    *pending->open = nullptr;
    // Disconnected first, so that nothing answers twice; that also lets the Pending go.
    g_signal_handlers_disconnect_by_data(dialog, data);
    // The response comes from inside the handling of an event of one of the dialog's own widgets
    // (the release on a button): destroyed now, the dialog would be gone under GTK's handling of
    // that event, which goes on after this returns. It is hidden now and destroyed once the event
    // is handled, from the main loop.
    gtk_widget_hide(GTK_WIDGET(dialog));
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer widget) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(widget));
            return G_SOURCE_REMOVE;
        },
        dialog, nullptr);
    done(std::move(chosen));
}

class GtkPicker : public Picker {
  public:
    explicit GtkPicker(std::thread::id main_thread) : main_thread_(main_thread) {}

    void pick_path(PickDone done) override {
        if (std::this_thread::get_id() != main_thread_ || !gdk_display_get_default()) {
            done(fail(std::string(text::kPickerOffMain)));
            return;
        }
        GtkWidget* dialog = gtk_file_chooser_dialog_new(
            std::string(text::kPickerMessage).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
            "取消", GTK_RESPONSE_CANCEL, kChooseFolderLabel, kChooseFolder,
            std::string(text::kPickerConfirm).c_str(), GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_select_multiple(chooser, FALSE);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        // The settings window stays above other windows; the panel must not open behind it.
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        g_signal_connect_data(dialog, "response", G_CALLBACK(on_response),
                              new Pending{std::move(done), &open_}, forget_pending,
                              static_cast<GConnectFlags>(0));
        open_ = dialog;
        gtk_window_present(GTK_WINDOW(dialog));
    }

    void present() override {
        if (open_) gtk_window_present(GTK_WINDOW(open_));
    }

  private:
    std::thread::id main_thread_;
    GtkWidget* open_ = nullptr;
};

}  // namespace

std::unique_ptr<Picker> make_picker(std::thread::id main_thread) {
    return std::make_unique<GtkPicker>(main_thread);
}

}  // namespace gyrolune::platform::linux_system
