#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrisk::general {

// An ordered list of name and value texts with typed readers: the body of an INI section and a
// small string map. Names read from text are stored in lower case, names given to setValue as
// given; lookups lower-case the asked name and compare exactly, and the first match wins.
class KeyArray {
public:
    struct Pair {
        std::string name;
        std::string value;
    };

    std::vector<Pair> data;

    void clear() { data.clear(); }
    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(data.size()); }
    // A position outside 0 to count - 1 throws std::out_of_range.
    [[nodiscard]] const std::string& getKey(std::int32_t index) const;
    [[nodiscard]] std::int32_t indexOf(std::string_view name) const;

    [[nodiscard]] std::string getValue(std::string_view name, std::optional<std::string> defaultValue = {}) const;
    void setValue(std::string_view name, std::string value);
    // The value as a whole number (a fraction stays, not-a-number too); else the default, else 0.
    [[nodiscard]] double getInt(std::string_view name, std::optional<double> defaultValue = {}) const;
    // False only when the value's leading integer is 0; else the default, else false.
    [[nodiscard]] bool getBool(std::string_view name, std::optional<bool> defaultValue = {}) const;
    void deleteKey(std::string_view name);

    // Appends one pair per line that holds "=".
    void loadFrom(std::string_view text);

    // Calls fn with every non-empty line of text, split at line feeds only (a carriage return
    // stays in its line), as the INI readers see lines.
    template <class F>
    static void forEachLine(std::string_view text, F&& fn) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty()) fn(line);
        }
    }
};

}  // namespace tambrisk::general
