// The file chooser, answered from its response signal while the test runs the main loop.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "system/texts.h"
#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

using Answer = std::optional<Result<std::optional<std::string>>>;

class SystemPicker : public testing::Test {
  protected:
    void SetUp() override {
        folder = rig().root + "/pick";
        file = folder + "/chosen file.txt";
        std::filesystem::create_directories(folder + "/inner");
        write_file(file, "x");
    }

    // Opens the panel and answers it with `respond` once it is up.
    Answer pick(const std::function<void(GtkFileChooser*)>& respond) {
        Answer answer;
        rig().system->picker().pick_path(
            [&](Result<std::optional<std::string>> r) { answer = std::move(r); });
        GtkFileChooser* chooser = nullptr;
        spin([&] {
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next)
                if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) &&
                    gtk_widget_get_visible(GTK_WIDGET(w->data)))
                    chooser = GTK_FILE_CHOOSER(w->data);
            g_list_free(windows);
            return chooser != nullptr;
        });
        if (!chooser) return answer;
        EXPECT_FALSE(answer.has_value());  // nothing is answered before the user responds
        respond(chooser);
        spin([&] { return answer.has_value(); });
        return answer;
    }

    static void spin(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string folder, file;
};

TEST_F(SystemPicker, ShowsTheMessageAndTheConfirmButton) {
    auto answer = pick([](GtkFileChooser* chooser) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)),
                     "选一个文件或文件夹，转盘上点它就会打开");
        GtkWidget* confirm =
            gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        ASSERT_NE(confirm, nullptr);
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(confirm)), "选择");
        EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser));
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    });
    ASSERT_TRUE(answer && answer->ok());
    EXPECT_EQ(answer->value(), std::nullopt);  // cancelling is no error
}

TEST_F(SystemPicker, AnswersTheChosenFileOrFolder) {
    auto chose_file = pick([&](GtkFileChooser* chooser) {
        gtk_file_chooser_select_filename(chooser, file.c_str());
        spin([&] {
            gchar* name = gtk_file_chooser_get_filename(chooser);
            bool selected = name && file == name;
            g_free(name);
            return selected;
        });
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    });
    ASSERT_TRUE(chose_file && chose_file->ok());
    EXPECT_EQ(chose_file->value(), file);

    auto chose_folder = pick([&](GtkFileChooser* chooser) {
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        spin([&] {
            gchar* name = gtk_file_chooser_get_current_folder(chooser);
            bool there = name && folder == name;
            g_free(name);
            return there;
        });
        gtk_dialog_response(GTK_DIALOG(chooser), 1);  // "选择这个文件夹"
    });
    ASSERT_TRUE(chose_folder && chose_folder->ok());
    EXPECT_EQ(chose_folder->value(), folder);

    auto closed = pick([](GtkFileChooser* chooser) {
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_DELETE_EVENT);
    });
    ASSERT_TRUE(closed && closed->ok());
    EXPECT_EQ(closed->value(), std::nullopt);
}

// GTK's complaints while a test runs: an event handled on a widget that is already gone shows as
// one (gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT (widget, event)' failed).
class GtkComplaints {
  public:
    GtkComplaints() {
        for (const char* domain : {"Gtk", "Gdk", "GLib-GObject"}) {
            handlers_.emplace_back(
                domain,
                g_log_set_handler(
                    domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                    record, &lines_));
        }
    }
    ~GtkComplaints() {
        for (const auto& [domain, id] : handlers_) g_log_remove_handler(domain, id);
    }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    static void record(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string(domain) + ": " +
                                                                message);
    }
    std::vector<std::pair<const char*, guint>> handlers_;
    std::vector<std::string> lines_;
};

// A real click of the first pointer button in the middle of `button`, through the X server, so
// that GTK handles the press and the release as it handles the user's: the response is emitted
// from inside the release's handling.
void click(GtkWidget* button) {
    GdkWindow* window = gtk_widget_get_window(button);
    ASSERT_NE(window, nullptr);
    GtkAllocation box;
    gtk_widget_get_allocation(button, &box);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    const int scale = gtk_widget_get_scale_factor(button);
    Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeMotionEvent(d, -1, (x + box.x + box.width / 2) * scale,
                         (y + box.y + box.height / 2) * scale, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// The chooser picked from, cycle after cycle, by clicking "选择这个文件夹" (and now and then by
// closing it): each cycle answers once, the dialog goes only after the click was handled, and GTK
// has nothing to complain about. The sanitized build runs this too.
TEST_F(SystemPicker, FiftyCyclesOfClickingChooseThisFolder) {
    const GtkComplaints complaints;
    for (int cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE(cycle);
        const bool cancel = cycle % 10 == 9;
        auto answer = pick([&](GtkFileChooser* chooser) {
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
            spin([&] {
                gchar* name = gtk_file_chooser_get_current_folder(chooser);
                bool there = name && folder == name;
                g_free(name);
                return there;
            });
            GtkWidget* button = gtk_dialog_get_widget_for_response(
                GTK_DIALOG(chooser), cancel ? GTK_RESPONSE_CANCEL : 1);
            ASSERT_NE(button, nullptr);
            spin([&] { return gtk_widget_get_mapped(button); });
            // A click the loaded server drops (the dialog still up after it) is given again: what
            // is tested is what the handled click does, not the rig's pointer. The dialog is gone
            // soon after a handled click, so it is watched through a weak pointer.
            GtkWidget* shown = GTK_WIDGET(chooser);
            g_object_add_weak_pointer(G_OBJECT(shown), reinterpret_cast<gpointer*>(&shown));
            const auto up = [&] { return shown != nullptr && gtk_widget_get_visible(shown); };
            for (int tries = 0; tries < 3 && up(); ++tries) {
                click(button);
                spin([&] { return !up(); });
            }
            if (shown)
                g_object_remove_weak_pointer(G_OBJECT(shown), reinterpret_cast<gpointer*>(&shown));
        });
        ASSERT_TRUE(answer && answer->ok());
        EXPECT_EQ(answer->value(), cancel ? std::nullopt : std::optional<std::string>(folder));
        ASSERT_EQ(complaints.lines(), std::vector<std::string>{});
    }
    // Every dialog is gone once the loop has run.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    int choosers = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) choosers += GTK_IS_FILE_CHOOSER_DIALOG(w->data);
    g_list_free(windows);
    EXPECT_EQ(choosers, 0);
}

TEST_F(SystemPicker, RefusesToOpenOffTheMainThread) {
    Answer answer;
    std::thread other([&] {
        rig().system->picker().pick_path(
            [&](Result<std::optional<std::string>> r) { answer = std::move(r); });
    });
    other.join();
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error(), "选择面板只能在主线程打开");
}

}  // namespace
}  // namespace gyrolune::testing_rig
