// The GlassRegion reader behind set_glass (both forms, every rule, the framework's argument error)
// and the writer the shaped layer reads.
#include <gtest/gtest.h>

#include <string>

#include "glass/region.h"
#include "glass/shaped.h"
#include "json/parse.h"
#include "support/glass_app.h"

namespace gyrolune::glass {
namespace {

Result<std::vector<GlassRegion>> read(const std::string& text) {
    Result<json::Value> v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return read_glass_regions(*v);
}

GlassRegion box(std::string id, double x, double y, double w, double h) {
    GlassRegion r;
    r.id = std::move(id);
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

TEST(GlassRegionReader, ReadsBothFormsWithTheirDefaults) {
    GlassRegion full = box("dial-2", 1.5, -2, 30, 40);
    full.radius = 15;
    full.clear = true;
    full.group = "dial";
    full.fuse = 20;
    full.tint = std::array<std::uint8_t, 4>{255, 90, 54, 255};
    full.shaped = true;
    full.band = std::array<double, 4>{170, 40, -2.0, 1.0};

    const struct {
        const char* name;
        std::string text;
        std::vector<GlassRegion> expected;
    } cases[] = {
        {"object, keys in another order, unknown keys skipped",
         R"([{"band":[170,40,-2.0,1.0],"shaped":true,"tint":[255,90,54,255],"fuse":20,
              "group":"dial","clear":true,"radius":15,"height":40,"width":30,"y":-2,"x":1.5,
              "id":"dial-2","extra":{"a":[1]}}])",
         {full}},
        {"object with the required keys only",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4}])",
         {box("a", 1, 2, 3, 4)}},
        {"object with null group, tint and band",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"group":null,"tint":null,"band":null}])",
         {box("a", 1, 2, 3, 4)}},
        {"array form, all twelve values with a band",
         R"([["dial-2",1.5,-2,30,40,15,true,"dial",20,[255,90,54,255],true,[170,40,-2.0,1.0]]])",
         {full}},
        {"array form, trailing values left off", R"([["a",1,2,3,4]])", {box("a", 1, 2, 3, 4)}},
        {"both forms in one list",
         R"([["a",1,2,3,4],{"id":"b","x":5,"y":6,"width":7,"height":8}])",
         {box("a", 1, 2, 3, 4), box("b", 5, 6, 7, 8)}},
        {"an empty list", "[]", {}},
    };
    for (const auto& c : cases) {
        Result<std::vector<GlassRegion>> r = read(c.text);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
        EXPECT_EQ(*r, c.expected) << c.name;
    }
}

TEST(GlassRegionReader, RefusesTheWholeListWithTheArgumentError) {
    const struct {
        const char* name;
        std::string regions;
        std::string error;
    } cases[] = {
        {"a key given twice", R"([{"id":"a","x":1,"x":2,"y":2,"width":3,"height":4}])",
         "duplicate field `x`"},
        {"a missing height", R"([{"id":"a","x":1,"y":2,"width":3}])", "missing field `height`"},
        {"13 array values", R"([["a",1,2,3,4,0,false,null,0,null,false,null,7]])",
         "invalid length 13, expected fewer elements in array"},
        {"the array form with 4 values", R"([["a",1,2,3]])",
         "invalid length 4, expected struct GlassRegion with 12 elements"},
        {"a tint of 3 values", R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"tint":[1,2,3]}])",
         "invalid length 3, expected an array of length 4"},
        {"a tint value of 256",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"tint":[256,0,0,0]}])",
         "invalid value: integer `256`, expected u8"},
        {"a tint value below 0",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"tint":[-1,0,0,0]}])",
         "invalid value: integer `-1`, expected u8"},
        {"a fractional tint value",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"tint":[1.5,0,0,0]}])",
         "invalid type: floating point `1.5`, expected u8"},
        {"a band of 3 numbers", R"([["a",1,2,3,4,0,false,null,0,null,true,[1,2,3]]])",
         "invalid length 3, expected an array of length 4"},
        {"an id that is a number", R"([{"id":5,"x":1,"y":2,"width":3,"height":4}])",
         "invalid type: integer `5`, expected a string"},
        {"a null radius", R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"radius":null}])",
         "invalid type: null, expected f64"},
        {"a region that is text", R"(["a"])",
         "invalid type: string \"a\", expected struct GlassRegion"},
        {"a list that is an object", R"({"id":"a"})", "invalid type: map, expected a sequence"},
    };
    for (const auto& c : cases) {
        testing::GlassApp t;
        Result<std::string> r = t.set_glass(c.regions);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error(), "invalid args `regions` for command `set_glass`: " + c.error)
            << c.name;
        EXPECT_TRUE(t.glass().shown.empty()) << c.name << ": nothing changes";
    }
}

TEST(GlassRegionReader, RefusesMoreRegionsThanTheCap) {
    auto list = [](std::size_t n) {
        std::string text = "[";
        for (std::size_t i = 0; i < n; ++i)
            text += (i ? "," : "") + std::string(R"(["a",0,0,1,1])");
        return text + "]";
    };
    EXPECT_TRUE(read(list(kMaxGlassRegions)).ok());
    Result<std::vector<GlassRegion>> over = read(list(kMaxGlassRegions + 1));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "invalid length 1025, expected at most 1024 regions");
}

TEST(GlassRegionWriter, WritesAllTwelveKeysInOrderAndTheShapedLayerReadsThemBack) {
    GlassRegion full = box("dial-band", 10, 20.25, 300, 300);
    full.radius = 150;
    full.group = "g";
    full.fuse = 4;
    full.tint = std::array<std::uint8_t, 4>{255, 0, 0, 128};
    full.shaped = true;
    full.band = std::array<double, 4>{170, 40, 0, -6.283185307179586};
    const std::string text = write_glass_regions({full, box("b", 1, 2, 3, 4)});
    EXPECT_EQ(
        text,
        R"([{"id":"dial-band","x":10.0,"y":20.25,"width":300.0,"height":300.0,"radius":150.0,)"
        R"("clear":false,"group":"g","fuse":4.0,"tint":[255,0,0,128],"shaped":true,)"
        R"("band":[170.0,40.0,0.0,-6.283185307179586]},)"
        R"({"id":"b","x":1.0,"y":2.0,"width":3.0,"height":4.0,"radius":0.0,"clear":false,)"
        R"("group":null,"fuse":0.0,"tint":null,"shaped":false,"band":null}])");
    EXPECT_EQ(write_glass_regions({}), "[]");

    const std::vector<ShapedRegion> back = read_shaped_regions(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, "dial-band");
    EXPECT_EQ(back[0].radius, 150.0);
    EXPECT_EQ(back[0].tint, (std::vector<double>{255, 0, 0, 128}));
    EXPECT_EQ(back[0].band, (std::vector<double>{170, 40, 0, -6.283185307179586}));
    EXPECT_EQ(back[1].tint, std::nullopt);
    EXPECT_EQ(back[1].band, std::nullopt);
}

}  // namespace
}  // namespace gyrolune::glass
