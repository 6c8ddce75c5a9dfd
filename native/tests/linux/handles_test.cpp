// The owning handles give back what they own exactly once, however it moves between them.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/linux/base/handles.h"

namespace gyrolune::testing {
namespace {

std::map<int*, int> released;  // thing -> how often it was given back

void give_back(int* thing) {
    ++released[thing];
}
using Owned = platform::handle::Unique<int, give_back>;

std::map<unsigned long, int> freed;  // server resource -> how often it was freed
Display* const kConnection = reinterpret_cast<Display*>(0x1000);

void free_resource(Display* display, unsigned long id) {
    EXPECT_EQ(display, kConnection);
    ++freed[id];
}
using Resource = platform::handle::XResource<unsigned long, free_resource>;

TEST(Handles, AThingIsGivenBackOnceWhereverItMoves) {
    released.clear();
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    {
        Owned first(&a);
        Owned second(std::move(first));  // moved: still one owner
        EXPECT_FALSE(first);
        Owned third(&b);
        third = std::move(second);  // b is given back, a moves over
        EXPECT_EQ(released[&b], 1);
        Owned filled(&c);
        int** slot = filled.out();  // the slot is lent empty, c given back first
        EXPECT_EQ(released[&c], 1);
        *slot = &d;  // as a C function fills it: d is now the handle's
        Owned handed(&e);
        EXPECT_EQ(handed.release(), &e);  // the caller's now
    }
    EXPECT_EQ(released[&a], 1);
    EXPECT_EQ(released[&b], 1);
    EXPECT_EQ(released[&c], 1);
    EXPECT_EQ(released[&d], 1);
    EXPECT_EQ(released[&e], 0);
}

TEST(Handles, AServerResourceIsFreedOnceOnItsConnection) {
    freed.clear();
    {
        Resource pixmap(kConnection, 7);
        Resource moved(std::move(pixmap));
        EXPECT_FALSE(pixmap);
        Resource other(kConnection, 8);
        other = std::move(moved);  // 8 freed, 7 moves over
        EXPECT_EQ(freed[8], 1);
        Resource none(kConnection, 0);  // no resource: nothing to free
    }
    EXPECT_EQ(freed[7], 1);
    EXPECT_EQ(freed[8], 1);
    EXPECT_EQ(freed.count(0), 0u);
}

}  // namespace
}  // namespace gyrolune::testing
