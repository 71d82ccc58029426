#pragma once

#include <filesystem>
#include <string>

namespace platform::web {

// Whether url may go to the system browser: http, https or file, with something after the
// scheme, and no control characters or spaces.
bool isBrowsableUrl(const std::string& url);

// Opens url in the system browser through the current backend. Other schemes are refused (false).
bool openInBrowser(const std::string& url);

// The file: address of a local file (made absolute, its bytes percent-encoded).
std::string fileUrl(const std::filesystem::path& path);

}  // namespace platform::web
