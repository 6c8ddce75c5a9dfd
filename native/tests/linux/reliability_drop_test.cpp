// A file dragged from another program and dropped on a window: the web view would open it in
// place of the page. The drop is sent over the X drag-and-drop protocol (XDND) by an X client of
// the test's own, exactly as a file manager sends it.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "../support/log_env.h"
#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

// The dragging side of XDND, on a display connection of its own: it offers one file as
// text/uri-list, hands the data over when the target asks for it, and records the target's
// answers.
class DragSource {
  public:
    explicit DragSource(std::string uri_list) : uri_list_(std::move(uri_list)) {
        d_ = XOpenDisplay(nullptr);
        if (!d_) return;
        self_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        for (auto [atom, name] : {std::pair{&selection_, "XdndSelection"},
                                  {&enter_, "XdndEnter"},
                                  {&position_, "XdndPosition"},
                                  {&status_, "XdndStatus"},
                                  {&drop_, "XdndDrop"},
                                  {&finished_, "XdndFinished"},
                                  {&copy_, "XdndActionCopy"},
                                  {&uri_list_type_, "text/uri-list"}})
            *atom = XInternAtom(d_, name, False);
        XSetSelectionOwner(d_, selection_, self_, CurrentTime);
        XFlush(d_);
    }
    ~DragSource() {
        if (!d_) return;
        XDestroyWindow(d_, self_);
        XCloseDisplay(d_);
    }
    bool open() const { return d_ != nullptr; }

    void enter(Window target) {
        send(target, enter_,
             {static_cast<long>(self_), 5L << 24, static_cast<long>(uri_list_type_), 0, 0});
    }
    void move_to(Window target, int root_x, int root_y) {
        send(target, position_,
             {static_cast<long>(self_), 0, (root_x << 16) | root_y, CurrentTime,
              static_cast<long>(copy_)});
    }
    void drop(Window target) {
        send(target, drop_, {static_cast<long>(self_), 0, CurrentTime, 0, 0});
    }

    // A new drag: the answers of the last one are forgotten.
    void reset() {
        statuses = statuses_with_data = 0;
        accepted = data_sent = finished = finish_accepted = false;
    }

    // Works off what the target sent: its status answers, its request for the data, its finish.
    void pump() {
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == ClientMessage && e.xclient.message_type == status_) {
                ++statuses;
                if (data_sent) ++statuses_with_data;
                accepted = (e.xclient.data.l[1] & 1) != 0;
            } else if (e.type == ClientMessage && e.xclient.message_type == finished_) {
                finished = true;
                finish_accepted = (e.xclient.data.l[1] & 1) != 0;
            } else if (e.type == SelectionRequest) {
                answer(e.xselectionrequest);
            }
        }
    }

    int statuses = 0;
    int statuses_with_data = 0;  // answers that came after the target had the data
    bool accepted = false;
    bool data_sent = false;
    bool finished = false;
    bool finish_accepted = false;

  private:
    void send(Window target, Atom type, std::array<long, 5> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = d_;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
        XSendEvent(d_, target, False, NoEventMask, &e);
        XFlush(d_);
    }

    void answer(const XSelectionRequestEvent& r) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = 0;  // None: refused
        if (r.target == uri_list_type_ && r.property != 0) {
            XChangeProperty(d_, r.requestor, r.property, uri_list_type_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uri_list_.data()),
                            static_cast<int>(uri_list_.size()));
            reply.xselection.property = r.property;
            data_sent = true;
        }
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
        XFlush(d_);
    }

    std::string uri_list_;
    Display* d_ = nullptr;
    Window self_ = 0;
    Atom selection_ = 0, enter_ = 0, position_ = 0, status_ = 0, drop_ = 0, finished_ = 0,
         copy_ = 0, uri_list_type_ = 0;
};

TEST_F(PageHostTest, AFileDroppedOnAWindowIsNotOpened) {
    TempHome home;  // the app log, where the refusal is written
    ASSERT_TRUE(all_ready());
    const std::filesystem::path dropped = home.root() / "dropped.html";
    TempHome::write(dropped, "<p>a document of someone else's</p>");

    ASSERT_TRUE(host_->set_position("settings", {40, 40}).ok());
    ASSERT_TRUE(host_->show("settings").ok());
    ASSERT_TRUE(spin_until([&] { return host_->is_visible("settings"); }, std::chrono::seconds(5)));
    spin_for(std::chrono::milliseconds(300));
    const platform::PhysicalSize size = host_->inner_size("settings").value();
    WebKitWebView* view = host_->find("settings")->view();
    const std::string before = webkit_web_view_get_uri(view);
    Display* gd = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const Window target = gdk_x11_window_get_xid(
        gtk_widget_get_window(GTK_WIDGET(host_->find("settings")->gtk_window())));
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(gd, target, DefaultRootWindow(gd), static_cast<int>(size.width / 2),
                          static_cast<int>(size.height / 2), &root_x, &root_y, &child);

    DragSource source("file://" + dropped.string() + "\r\n");
    ASSERT_TRUE(source.open());
    const std::string refusal =
        "refused a navigation away from the page: file://" + dropped.string();
    const auto refused = [&] {
        return TempHome::read(home.log_file()).find(refusal) != std::string::npos;
    };

    // One drag and drop, as a hand makes it: over the window, moving on one step per answer until
    // the web view accepts with the data in hand, a moment's rest, and the drop. Under load the web
    // view now and then takes a drop without acting on it, so it is tried again, a few times.
    int drops = 0;
    for (int attempt = 0; attempt < 5 && !refused(); ++attempt) {
        source.reset();
        source.enter(target);
        int step = 0;
        ASSERT_TRUE(spin_until(
            [&] {
                source.pump();
                if (source.accepted && source.statuses_with_data > 0) return true;
                const int answers = source.statuses;
                source.move_to(target, root_x + step++ % 8, root_y);
                spin_until(
                    [&] {
                        source.pump();
                        return source.statuses > answers;
                    },
                    std::chrono::seconds(2));
                return false;
            },
            std::chrono::seconds(20)))
            << "the window never accepted the drag";
        spin_for(std::chrono::milliseconds(300));
        source.drop(target);
        ASSERT_TRUE(spin_until(
            [&] {
                source.pump();
                return source.finished;
            },
            std::chrono::seconds(10)))
            << "the window never finished the drop";
        drops += source.finish_accepted;
        // The web view asks to show the file in place of the page; that is refused and logged.
        spin_until(refused, std::chrono::seconds(4));
        EXPECT_EQ(webkit_web_view_get_uri(view), before) << "the dropped file replaced the page";
    }
    EXPECT_GT(drops, 0) << "the web view took none of the drops";
    EXPECT_TRUE(refused()) << "no drop asked to open the file: " << TempHome::read(home.log_file());

    // The page is still the page, alive, loaded once.
    EXPECT_EQ(webkit_web_view_get_uri(view), before);
    EXPECT_EQ(reports("ready", "settings").size(), 1u) << "the page was loaded again";
    host_->emit_to("settings", "ping", "1");
    EXPECT_TRUE(wait_for("event", 1, "settings"));
}

}  // namespace
}  // namespace gyrolune::testing
