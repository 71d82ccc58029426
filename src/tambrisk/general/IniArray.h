#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tambrisk/general/KeyArray.h"

namespace tambrisk::general {

// INI text: "[name]" lines open sections, the other lines of a section are name=value pairs.
// Section and key names match ignoring letter case; the first of equal names wins.
class IniArray {
public:
    struct Section {
        std::string name;
        KeyArray keys;
    };

    std::vector<Section> sections;

    // Appends the sections read to those already held. Lines end at a line feed only: a carriage
    // return before it stays in the line, so "[Game]\r" opens no section.
    void loadFrom(std::string_view text);

    // The first section of that name, or null; valid until sections change.
    [[nodiscard]] const Section* findSection(std::string_view name) const;
    [[nodiscard]] Section* findSection(std::string_view name);

    [[nodiscard]] std::string readString(std::string_view section, std::string_view key,
                                         std::string defaultValue) const;
    // Whole-number conversion stored as int32: fraction cut, not-a-number 0, wrapping.
    [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key,
                                           std::int32_t defaultValue) const;
    [[nodiscard]] double readNumber(std::string_view section, std::string_view key, double defaultValue) const;
    [[nodiscard]] bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // True even for an empty value.
    [[nodiscard]] bool valueExists(std::string_view section, std::string_view key) const;

private:
    [[nodiscard]] const std::string* find(std::string_view section, std::string_view key) const;
};

}  // namespace tambrisk::general
