// The frame rig of the end-to-end tests: posts input through XTEST and reads a box of the screen
// every few milliseconds meanwhile, reporting every frame that is not what it must be.
//
// It reads a script, one step a line, from standard input:
//   box W H X Y            the box of the screen that later steps read (screen pixels)
//   tolerance N            channels within N levels count as equal (default 6)
//   keep N                 with --keep, writes the first N bad frames (default 12)
//   capture NAME           keeps what the box shows now as the picture NAME
//   load NAME FILE         a picture from a binary PPM of the box's size (as --keep writes them)
//   must NAME [P]          rule: every frame equals NAME, but for at most P pixels (default 0)
//   never NAME BASE [P]    rule: no frame is nearer to NAME than to BASE, nor equals NAME but for
//                          P pixels or fewer (default 0)
//   no-colour RRGGBB [P]   rule: no frame holds more than P pixels (default 0) of that colour
//   stays-gone NAME [P]    rule: once a frame has differed from NAME in more than P pixels
//                          (default 0), no later frame equals it (something shown that vanishes
//                          again: a part that appears, goes and comes back)
//   clear                  drops the rules
//   arm [EVERY]            from now on every wait below reads the box every EVERY ms (3) and
//                          checks each frame against the rules; times count from here
//   disarm                 stops reading and says how many frames were read and how many broke a
//                          rule
//   watch MS [EVERY]       arm, wait MS, disarm
//   keys COMBO             presses a chord (super+shift+d: the last key pressed and released
//                          while the others are held)
//   down KEY / up KEY      holds or lets go of one key
//   move X Y               moves the pointer there (absolute XTEST motion)
//   trace X,Y X,Y ...      moves the pointer through the points, one relative XTEST motion each,
//                          10 ms apart (the way a mouse moves it: a warp is no motion)
//   sleep MS               waits
//   mapped ID MS           waits, at most MS, until window ID is viewable
//   unmapped ID MS         the same for not viewable
//   named TITLE... MS      waits, at most MS, until a viewable window of that title is on the
//                          screen (a child of the root, or a client inside a window manager's
//                          frame)
//   within X Y W H         the box at (X, Y) inside the window the last `named` found, W x H,
//                          following the window wherever it goes
//   until NAME MS [P]      waits, at most MS, until the box shows picture NAME, but for at most P
//                          pixels (a window gone, once a compositing manager has drawn the screen
//                          without it)
// Lines on standard output:
//   bad T RULE: DETAIL (box at X,Y)   a frame that broke a rule, T its time in ms since the arm
//   read N frames in MS ms, B bad (armed at T ...)   at each disarm
//   waiting for TITLE      as `named` begins to wait
//   box W H X Y            the box `within` chose
//   timeout ...            a wait ran out
// With --keep DIR the first bad frames are written there as PPM pictures (bad-1.ppm, ...), and
// each capture as NAME.ppm. Exit status: 0 when every frame read was as it must be, 1 when some
// were not or a wait ran out, 2 on a broken script or no display.
//
//   frame_rig [--keep DIR] < SCRIPT
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_rig_screen.h"

namespace {

using namespace frame_rig;

class Rig {
  public:
    Rig(Display* d, std::string keep) : d_(d), reader_(d), keep_(std::move(keep)) {}

    // Runs one step; false on a broken line.
    bool step(const std::string& text) {
        std::istringstream in(text);
        std::string verb;
        if (!(in >> verb) || verb[0] == '#') return true;
        if (verb == "box") {
            within_ = {};
            return static_cast<bool>(in >> box_.width >> box_.height >> box_.x >> box_.y);
        }
        if (verb == "tolerance") return static_cast<bool>(in >> tolerance_);
        if (verb == "keep") return static_cast<bool>(in >> keep_limit_);
        if (verb == "capture") return capture(in);
        if (verb == "load") return load(in);
        if (verb == "must" || verb == "never") return rule(in, verb == "must");
        if (verb == "stays-gone") {
            Rule r;
            r.kind = Rule::kStaysGone;
            if (!(in >> r.name) || !pictures_.count(r.name)) return false;
            in >> r.pixels;
            rules_.push_back(r);
            return true;
        }
        if (verb == "no-colour") {
            Rule r;
            r.kind = Rule::kNoColour;
            std::string hex;
            if (!(in >> hex)) return false;
            r.colour = std::strtoul(hex.c_str(), nullptr, 16);
            in >> r.pixels;
            rules_.push_back(r);
            return true;
        }
        if (verb == "clear") return rules_.clear(), true;
        if (verb == "arm") {
            int every = 3;
            in >> every;
            return arm(every);
        }
        if (verb == "disarm") return disarm(), true;
        if (verb == "watch") {
            int ms = 0, every = 3;
            if (!(in >> ms)) return false;
            in >> every;
            if (!arm(every)) return false;
            pause(ms);
            disarm();
            return true;
        }
        if (verb == "sleep") {
            int ms = 0;
            if (!(in >> ms)) return false;
            pause(ms);
            return true;
        }
        if (verb == "mapped" || verb == "unmapped") return wait_map(in, verb == "mapped");
        if (verb == "named") return wait_named(in);
        if (verb == "until") return wait_until_shown(in);
        if (verb == "within") return within(in);
        return input(verb, in);
    }

    bool failed() const { return failed_; }
    // A script that ends armed still says what it read.
    void disarm_at_end() { disarm(); }

  private:
    struct Rule {
        enum Kind { kMust, kNever, kNoColour, kStaysGone } kind = kMust;
        std::string name, base;
        unsigned long colour = 0;
        long pixels = 0;
        bool gone = false;  // stays-gone: a frame has differed
    };

    bool capture(std::istream& in) {
        std::string name;
        if (!(in >> name) || !box_.width || !reader_.read(box_, pictures_[name])) return false;
        if (!keep_.empty()) write_ppm(keep_ + "/" + name + ".ppm", box_, pictures_[name]);
        return true;
    }

    bool load(std::istream& in) {
        std::string name, path, magic;
        if (!(in >> name >> path)) return false;
        std::ifstream file(path, std::ios::binary);
        int width = 0, height = 0, depth = 0;
        if (!(file >> magic >> width >> height >> depth) || magic != "P6" || depth != 255 ||
            width != box_.width || height != box_.height)
            return false;
        file.get();
        Picture& picture = pictures_[name];
        picture.resize(static_cast<size_t>(width) * height * 3);
        return static_cast<bool>(
            file.read(reinterpret_cast<char*>(picture.data()), static_cast<long>(picture.size())));
    }

    bool rule(std::istream& in, bool must) {
        Rule r;
        r.kind = must ? Rule::kMust : Rule::kNever;
        if (!(in >> r.name) || !pictures_.count(r.name)) return false;
        if (!must && (!(in >> r.base) || !pictures_.count(r.base))) return false;
        in >> r.pixels;
        rules_.push_back(r);
        return true;
    }

    bool arm(int every) {
        if (!box_.width || every <= 0) return false;
        armed_ = true;
        every_ = every;
        for (Rule& r : rules_) r.gone = false;
        armed_at_ = now_ms();
        frames_ = bad_ = 0;
        return true;
    }

    void disarm() {
        if (!armed_) return;
        armed_ = false;
        std::printf(
            "read %ld frames in %.0f ms, %ld bad (armed at %.0f ms of the monotonic clock)\n",
            frames_, now_ms() - armed_at_, bad_, armed_at_);
    }

    // Waits `ms`; armed, reads and checks frames meanwhile.
    void pause(double ms) {
        const double until = now_ms() + ms;
        for (double left; (left = until - now_ms()) > 0;) {
            if (!armed_) {
                usleep(static_cast<useconds_t>(left * 1000));
                return;
            }
            const double next = now_ms() + every_;
            check_frame();
            const double rest = std::min(next, until) - now_ms();
            if (rest > 0) usleep(static_cast<useconds_t>(rest * 1000));
        }
    }

    void check_frame() {
        if (within_.width) follow_window();
        if (!reader_.read(box_, frame_)) return;
        ++frames_;
        const std::string why = broken_rule(frame_);
        if (why.empty()) return;
        ++bad_;
        failed_ = true;
        std::printf("bad %.1f %s (box at %d,%d)\n", now_ms() - armed_at_, why.c_str(), box_.x,
                    box_.y);
        if (!keep_.empty() && kept_ < keep_limit_)
            write_ppm(keep_ + "/bad-" + std::to_string(++kept_) + ".ppm", box_, frame_);
    }

    bool input(const std::string& verb, std::istream& in) {
        if (verb == "keys") {
            std::string combo, part;
            if (!(in >> combo)) return false;
            std::vector<KeyCode> codes;
            std::istringstream parts(combo);
            while (std::getline(parts, part, '+')) codes.push_back(code_for(d_, part));
            for (KeyCode c : codes)
                if (!c) return false;
            for (size_t i = 0; i + 1 < codes.size(); ++i) XTestFakeKeyEvent(d_, codes[i], True, 0);
            XTestFakeKeyEvent(d_, codes.back(), True, 0);
            XTestFakeKeyEvent(d_, codes.back(), False, 0);
            for (size_t i = codes.size() - 1; i-- > 0;) XTestFakeKeyEvent(d_, codes[i], False, 0);
        } else if (verb == "down" || verb == "up") {
            std::string key;
            if (!(in >> key) || !code_for(d_, key)) return false;
            XTestFakeKeyEvent(d_, code_for(d_, key), verb == "down", 0);
        } else if (verb == "move") {
            int x = 0, y = 0;
            if (!(in >> x >> y)) return false;
            XTestFakeMotionEvent(d_, -1, x, y, 0);
        } else if (verb == "trace") {
            Window root = 0, child = 0;
            int px = 0, py = 0, wx = 0, wy = 0;
            unsigned int mask = 0;
            XQueryPointer(d_, DefaultRootWindow(d_), &root, &child, &px, &py, &wx, &wy, &mask);
            for (std::string point; in >> point;) {
                int x = 0, y = 0;
                if (std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2) return false;
                XTestFakeRelativeMotionEvent(d_, x - px, y - py, 0);
                XSync(d_, False);
                px = x, py = y;
                pause(10);
            }
        } else {
            return false;
        }
        XSync(d_, False);
        return true;
    }

    bool wait_map(std::istream& in, bool mapped) {
        std::string id;
        int ms = 0;
        if (!(in >> id >> ms)) return false;
        const Window w = std::strtoul(id.c_str(), nullptr, 0);
        const double until = now_ms() + ms;
        for (;;) {
            XWindowAttributes a{};
            const bool viewable = XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
            if (viewable == mapped) return true;
            if (now_ms() >= until) break;
            pause(1);
        }
        std::printf("timeout %s %s\n", mapped ? "mapped" : "unmapped", id.c_str());
        failed_ = true;
        return true;
    }

    bool within(std::istream& in) {
        Box b;
        if (!named_ || !(in >> b.x >> b.y >> b.width >> b.height)) return false;
        within_ = b;
        if (!follow_window()) return false;
        std::printf("box %d %d %d %d\n", box_.width, box_.height, box_.x, box_.y);
        return true;
    }

    // The box of `within` where the window is now (a window manager may still be placing it).
    bool follow_window() {
        Window child = 0;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(d_, named_, DefaultRootWindow(d_), within_.x, within_.y, &x, &y,
                                   &child))
            return false;
        box_ = {within_.width, within_.height, x, y};
        return true;
    }

    bool wait_until_shown(std::istream& in) {
        std::string name;
        int ms = 0;
        long pixels = 0;
        if (!(in >> name >> ms) || !pictures_.count(name) || !box_.width) return false;
        in >> pixels;
        const double until = now_ms() + ms;
        Picture seen;
        for (;;) {
            if (reader_.read(box_, seen) && differing(seen, pictures_[name], tolerance_) <= pixels)
                return true;
            if (now_ms() >= until) break;
            pause(1);
        }
        std::printf("timeout until %s\n", name.c_str());
        failed_ = true;
        return true;
    }

    bool wait_named(std::istream& in) {
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() < 2) return false;
        const int ms = std::atoi(words.back().c_str());
        words.pop_back();
        std::string title = words[0];
        for (size_t i = 1; i < words.size(); ++i) title += " " + words[i];
        std::printf("waiting for %s\n", title.c_str());
        const double until = now_ms() + ms;
        while (!(named_ = viewable_named(d_, DefaultRootWindow(d_), title, 3))) {
            if (now_ms() >= until) {
                std::printf("timeout named %s\n", title.c_str());
                failed_ = true;
                return true;
            }
            pause(1);
        }
        return true;
    }

    // The first rule `frame` breaks, said in words; empty when it breaks none.
    std::string broken_rule(const Picture& frame) const {
        char text[240];
        for (Rule& r : rules_) {
            if (r.kind == Rule::kMust) {
                const long n = differing(frame, pictures_.at(r.name), tolerance_);
                if (n <= r.pixels) continue;
                std::snprintf(text, sizeof text, "must %s: %ld pixels differ", r.name.c_str(), n);
                return text;
            }
            if (r.kind == Rule::kStaysGone) {
                const long n = differing(frame, pictures_.at(r.name), tolerance_);
                if (n > r.pixels) {
                    r.gone = true;
                    continue;
                }
                if (!r.gone) continue;
                std::snprintf(text, sizeof text, "stays-gone %s: back after it had gone",
                              r.name.c_str());
                return text;
            }
            if (r.kind == Rule::kNever) {
                const long to_it = differing(frame, pictures_.at(r.name), tolerance_);
                const long to_base = differing(frame, pictures_.at(r.base), tolerance_);
                if (to_it > r.pixels && to_it >= to_base) continue;
                std::snprintf(text, sizeof text, "never %s: %ld pixels differ from it, %ld from %s",
                              r.name.c_str(), to_it, to_base, r.base.c_str());
                return text;
            }
            const unsigned char c[3] = {static_cast<unsigned char>(r.colour >> 16),
                                        static_cast<unsigned char>(r.colour >> 8),
                                        static_cast<unsigned char>(r.colour)};
            long n = 0;
            for (size_t i = 0; i + 2 < frame.size(); i += 3) n += near(&frame[i], c, tolerance_);
            if (n <= r.pixels) continue;
            std::snprintf(text, sizeof text, "no-colour %06lx: %ld pixels of it", r.colour, n);
            return text;
        }
        return {};
    }

    Display* d_;
    Reader reader_;
    std::string keep_;
    Box box_;
    int tolerance_ = 6;
    std::map<std::string, Picture> pictures_;
    mutable std::vector<Rule> rules_;  // a stays-gone rule remembers what it has seen
    Picture frame_;
    bool armed_ = false;
    int every_ = 3;
    double armed_at_ = 0;
    long frames_ = 0, bad_ = 0;
    int kept_ = 0, keep_limit_ = 12;
    Window named_ = 0;  // the window the last `named` found
    Box within_;        // the box inside it that `within` follows
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string keep;
    if (argc == 3 && std::string(argv[1]) == "--keep") {
        keep = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: frame_rig [--keep DIR] < SCRIPT\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "frame_rig: no display with XTEST\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int status = 0;
    {
        Rig rig(d, keep);
        int number = 0;
        for (std::string line; status == 0 && std::getline(std::cin, line);) {
            ++number;
            if (rig.step(line)) continue;
            std::fprintf(stderr, "frame_rig: line %d cannot be done: %s\n", number, line.c_str());
            status = 2;
        }
        rig.disarm_at_end();
        if (status == 0 && rig.failed()) status = 1;
    }
    XCloseDisplay(d);
    return status;
}
