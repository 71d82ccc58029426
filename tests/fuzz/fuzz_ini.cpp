// An INI text (the game text, the settings): sections and their values read every way.
#include "FuzzTarget.h"
#include "tambrisk/general/IniArray.h"

DOLVEK_FUZZ_TARGET(ini) {
    tambrisk::general::IniArray ini;
    ini.loadFrom(dolvek::fuzz::text(data, size));
    for (const auto& section : ini.sections) {
        for (const auto& pair : section.keys.data) {
            (void)ini.readInteger(section.name, pair.name, 0);
            (void)ini.readNumber(section.name, pair.name, 0);
            (void)ini.readBool(section.name, pair.name, false);
            (void)section.keys.getInt(pair.name);
        }
    }
    return 0;
}
