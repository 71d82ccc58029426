/*
 * Turns the text of an input script into a list of commands and hands them out frame by frame.
 * load reads the file within a size bound and passes the text to parse, which stops at the first
 * bad line and gives back an empty script with the reason in error. The queries scan the whole
 * list and match on the frame number, so the commands need not be sorted by frame. eventsFor also
 * carries the pressed state from one call to the next, so moves come out right when frames are
 * asked for once each, in rising order.
 */
#include "RunScript.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dolvek {

namespace {
using platform::system::InputEvent;

// At most nine digits keep the value within 999999999, which fits a 32-bit long, so stol cannot
// throw. A sign counts as a non-digit: "-1" is refused, "007" gives 7.
bool readLong(const std::string& s, long& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stol(s);
    return true;
}

bool readCoord(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    // stod stops at the first character it cannot use, so a partial read is refused here: "12px"
    // uses 2 of 4 characters. "nan" and "inf" do parse and are caught by isfinite. Negative and
    // fractional values pass.
    return used == s.size() && std::isfinite(out) && std::abs(out) < 1e6;
}

// A shot's name becomes a file name in the screenshot folder: no separators, no leading dot.
bool validName(const std::string& s) {
    if (s.empty() || s.size() > 100 || s[0] == '.') return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}
}  // namespace

RunScript RunScript::parse(const std::string& text, std::string& error) {
    RunScript script;
    error.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in an error is the line's place in the
        // text.
        if (++lineNo > kMaxLines) {
            error = "line " + std::to_string(lineNo) + ": more than " + std::to_string(kMaxLines) + " lines";
            return RunScript{};
        }
        // The cut comes before the split into words, so a "#" inside a word ends it: "shot a#b"
        // names the shot "a".
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        // Splitting on whitespace also drops the carriage return that a CRLF file leaves at the
        // end of each line.
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Failing returns a fresh script, so the commands read before the bad line are dropped as
        // well.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return RunScript{};
        };
        Command c;
        c.line = lineNo;
        if (w[0] != "at") return fail("expected 'at FRAME COMMAND'");
        if (w.size() < 3) return fail("expected 'at FRAME COMMAND'");
        if (!readLong(w[1], c.frame)) return fail("bad frame number '" + w[1] + "'");
        const std::string& cmd = w[2];
        if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
            if (w.size() != 5) return fail(cmd + " takes X Y");
            if (!readCoord(w[3], c.x) || !readCoord(w[4], c.y)) return fail("bad coordinates");
            c.kind = cmd == "tap"     ? Kind::Tap
                     : cmd == "press" ? Kind::Press
                     : cmd == "move"  ? Kind::Move
                                      : Kind::Release;
        } else if (cmd == "key") {
            if (w.size() != 4) return fail("key takes back, space or escape");
            c.kind = Kind::Key;
            // Escape reaches the program as the Back key, as the window's Escape does.
            if (w[3] == "back" || w[3] == "escape")
                c.keyCode = platform::system::KEY_BACK;
            else if (w[3] == "space")
                c.keyCode = platform::system::KEY_SPACE;
            else
                return fail("unknown key '" + w[3] + "'");
        } else if (cmd == "shot") {
            if (w.size() != 4) return fail("shot takes NAME");
            if (!validName(w[3])) return fail("bad shot name '" + w[3] + "' (letters, digits, '_', '-', '.')");
            c.kind = Kind::Shot;
            c.name = w[3];
        } else if (cmd == "deactivate" || cmd == "hide" || cmd == "show" || cmd == "focus-out" || cmd == "focus-in") {
            if (w.size() != 3) return fail(cmd + " takes nothing");
            c.kind = cmd == "deactivate"  ? Kind::Deactivate
                     : cmd == "hide"      ? Kind::Hide
                     : cmd == "show"      ? Kind::Show
                     : cmd == "focus-out" ? Kind::FocusOut
                                          : Kind::FocusIn;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        script.commands.push_back(c);
    }
    return script;
}

RunScript RunScript::load(const std::string& path, std::string& error) {
    std::error_code ec;
    // With an error code the test does not throw; a missing path answers false and is reported by
    // the failed open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return {};
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return {};
    }
    // Read at most one byte past the bound: a device like /dev/zero never ends.
    std::string text(kMaxBytes + 1, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail on the stream, which is the normal case;
    // only bad means a read error. gcount then tells how many bytes are real.
    if (f.bad()) {
        error = "cannot read " + path;
        return {};
    }
    text.resize(static_cast<std::size_t>(f.gcount()));
    if (text.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return {};
    }
    return parse(text, error);
}

void RunScript::eventsFor(long frame, std::vector<InputEvent>& out) {
    using namespace platform::system;
    for (const Command& c : commands) {
        if (c.frame != frame) continue;
        switch (c.kind) {
            case Kind::Tap:
                // Both events go out in the same frame, and a tap also ends a press still held.
                out.emplace_back(PointerDown{c.x, c.y});
                out.emplace_back(PointerUp{c.x, c.y});
                _pressed = false;
                break;
            case Kind::Press:
                out.emplace_back(PointerDown{c.x, c.y});
                _pressed = true;
                break;
            // With a press at frame 3, a release at 5 and moves at 4 and 6, the first move is sent
            // as pressed and the second as not.
            case Kind::Move: out.emplace_back(PointerMove{c.x, c.y, _pressed}); break;
            case Kind::Release:
                out.emplace_back(PointerUp{c.x, c.y});
                _pressed = false;
                break;
            case Kind::Key: out.emplace_back(KeyDown{c.keyCode}); break;
            case Kind::Deactivate: out.emplace_back(Deactivate{}); break;
            case Kind::Hide: out.emplace_back(WindowShown{false}); break;
            case Kind::Show: out.emplace_back(WindowShown{true}); break;
            case Kind::FocusOut: out.emplace_back(WindowFocus{false}); break;
            case Kind::FocusIn: out.emplace_back(WindowFocus{true}); break;
            // A shot is no input; shotsFor hands it out separately.
            case Kind::Shot: break;
        }
    }
}

std::vector<std::string> RunScript::shotsFor(long frame) const {
    std::vector<std::string> names;
    for (const Command& c : commands)
        if (c.frame == frame && c.kind == Kind::Shot) names.push_back(c.name);
    return names;
}

bool RunScript::hasShots() const {
    for (const Command& c : commands)
        if (c.kind == Kind::Shot) return true;
    return false;
}

long RunScript::lastFrame() const {
    // An empty script gives -1, below any real frame, as frames count from 0.
    long last = -1;
    for (const Command& c : commands) last = std::max(last, c.frame);
    return last;
}

}  // namespace dolvek
