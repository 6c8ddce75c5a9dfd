// A host that goes takes every object it made with it: the web context, the settings, each
// window, its view and the view's content manager. The sanitizer pass cannot tell these leaks
// from WebKit's own (see system_leaks.supp), so they are counted here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

// Watches objects through weak references: which of them have been finalized.
class Finalized {
  public:
    Finalized() { watches_.reserve(kMost); }  // the weak references hold the entries' addresses
    ~Finalized() {
        for (Watch& w : watches_)
            if (!w.gone) g_object_weak_unref(w.object, &Finalized::gone, &w);
    }
    void watch(gpointer object, std::string name) {
        ASSERT_LT(watches_.size(), kMost);
        watches_.push_back({G_OBJECT(object), std::move(name), false});
        g_object_weak_ref(watches_.back().object, &Finalized::gone, &watches_.back());
    }
    std::vector<std::string> alive() const {
        std::vector<std::string> out;
        for (const Watch& w : watches_)
            if (!w.gone) out.push_back(w.name);
        return out;
    }

  private:
    static constexpr std::size_t kMost = 16;
    struct Watch {
        GObject* object;
        std::string name;
        bool gone;
    };
    static void gone(gpointer data, GObject*) { static_cast<Watch*>(data)->gone = true; }
    std::vector<Watch> watches_;
};

TEST_F(PageHostTest, EveryObjectTheHostMadeGoesWithIt) {
    ASSERT_TRUE(all_ready()) << "the pages booted and called the bridge";
    Finalized objects;
    objects.watch(host_->web_context(), "web context");
    for (const auto& w : host_->windows()) {
        objects.watch(w->gtk_window(), w->label() + ": window");
        objects.watch(w->view(), w->label() + ": view");
        objects.watch(w->bridge().manager(), w->label() + ": content manager");
        objects.watch(webkit_web_view_get_settings(w->view()), w->label() + ": settings");
    }
    host_.reset();
    EXPECT_TRUE(spin_until([&] { return objects.alive().empty(); }, std::chrono::seconds(10)))
        << "still alive: " << ::testing::PrintToString(objects.alive());
}

}  // namespace
}  // namespace gyrolune::testing
