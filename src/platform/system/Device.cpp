/*
 * Answers questions about the device, taking values set by the program before the locale
 * variables, the settings and the display. The set values live in this file's globals without a
 * lock; what is looked up is not cached here, so each call asks again.
 */
#include "platform/system/Device.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "platform/system/Settings.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"

namespace platform::system {

namespace {
std::string g_language;
double g_dpi = 0;
std::string g_idle = "normal";

std::string localeLanguage() {
    // The same order as the C library's message catalogue.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v == nullptr || *v == 0) continue;
        std::string s = codec::asciiLower(v);
        if (s == "c" || s == "posix" || s.rfind("c.", 0) == 0) return "en";
        // Cuts off territory, encoding and modifier: "ja_JP.UTF-8" gives "ja". Without a separator
        // end is npos and the whole text stays.
        const auto end = s.find_first_of("_.@-");
        s = s.substr(0, end);
        // A shorter result is no language, so the next variable is tried.
        if (s.size() >= 2) return s;
    }
    return "en";
}
}  // namespace

std::string Device::language() { return g_language.empty() ? localeLanguage() : g_language; }

double Device::screenDPI() {
    if (g_dpi > 0) return g_dpi;
    const double setting = codec::parseWholeNumber(Settings::current().get("dpi"));
    if (setting > 0 && std::isfinite(setting)) return setting;
    // SDL can be asked about a display only once its video part is running; until then the answer
    // is 160.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    }
    return 160;
}

std::string Device::applicationId() { return Settings::current().get("application_id", "dolvek"); }

std::string Device::systemIdleMode() { return g_idle; }
void Device::setSystemIdleMode(const std::string& mode) { g_idle = mode; }

void Device::setLanguageForTests(const std::string& lang) { g_language = lang; }
void Device::setScreenDPIForTests(double dpi) { g_dpi = dpi; }

}  // namespace platform::system
