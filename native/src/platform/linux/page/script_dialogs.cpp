#include "platform/linux/page/script_dialogs.h"

#include <gtk/gtk.h>

namespace gyrolune::platform::linux_host {
namespace {

constexpr int kCancel = 0;
constexpr int kConfirm = 1;

// The dialog's handler holds a reference to the page's dialog, let go with the handler (also when
// the dialog is destroyed without an answer).
void forget_script_dialog(gpointer data, GClosure*) {
    webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(data));
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
    if (webkit_script_dialog_get_dialog_type(script_dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(script_dialog, response == kConfirm);
    webkit_script_dialog_close(script_dialog);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, gpointer) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script_dialog);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    // The message goes in as text, never as markup: it may hold an application's name.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type == WEBKIT_SCRIPT_DIALOG_CONFIRM ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
        GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(script_dialog));
    gtk_window_set_title(GTK_WINDOW(dialog), kScriptDialogTitle);
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        gtk_dialog_add_button(GTK_DIALOG(dialog), "取消", kCancel);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "确定", kConfirm);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kConfirm);
    // The settings window stays above other windows; its question must not open behind it.
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Answered from the response signal: the page waits, the main loop does not.
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response),
                          webkit_script_dialog_ref(script_dialog), forget_script_dialog,
                          static_cast<GConnectFlags>(0));
    gtk_window_present(GTK_WINDOW(dialog));
    return TRUE;
}

}  // namespace

void install_script_dialogs(WebKitWebView* view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace gyrolune::platform::linux_host
