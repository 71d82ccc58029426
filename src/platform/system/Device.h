#pragma once

#include <string>

namespace platform::system {

// Facts of the device the program runs on. On the desktop they come from the locale, the display
// and the settings file; tests set them.
class Device {
public:
    // Two-letter language of the device: "ja" for a Japanese locale, else the locale's own
    // language ("en" when none is set).
    static std::string language();
    // The screen's dots per inch: the setting "dpi" when it holds a number, else the display's,
    // else 160 (the phone's medium density).
    static double screenDPI();
    // The application's id (setting "application_id").
    static std::string applicationId();

    // The idle mode: "normal", or "keepAwake" while the game asks the device not to sleep.
    // Recorded only; a desktop does not sleep under a running game.
    static std::string systemIdleMode();
    static void setSystemIdleMode(const std::string& mode);

    // Test overrides; an empty text or 0 goes back to the real value.
    static void setLanguageForTests(const std::string& lang);
    static void setScreenDPIForTests(double dpi);
};

}  // namespace platform::system
