/*
 * Decides which addresses may go to the system browser, passes those on to the current backend,
 * and turns file paths into file addresses. Opening fails when the address is refused or there is
 * no backend.
 */
#include "platform/web/SystemBrowser.h"

#include "platform/codec/Codec.h"
#include "platform/web/WebBackend.h"

namespace platform::web {

bool isBrowsableUrl(const std::string& url) {
    const std::string lower = codec::asciiLower(url.substr(0, 8));
    std::size_t schemeLength = 0;
    if (lower.starts_with("http://")) {
        schemeLength = 7;
    } else if (lower.starts_with("https://")) {
        schemeLength = 8;
    } else if (lower.starts_with("file://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (url.size() <= schemeLength) return false;
    // The bytes must be unsigned: as negative chars, UTF-8 bytes would count as below 0x20 and be
    // refused.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool openInBrowser(const std::string& url) {
    if (!isBrowsableUrl(url)) return false;
    auto backend = WebBackend::current();
    return backend && backend->openInBrowser(url);
}

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    std::string url = "file://";
    for (const auto& part : absolute.lexically_normal()) {
        if (part == "/") continue;
        url += '/';
        url += codec::encodeURIComponent(part.string());
    }
    if (url.size() == 7) url += '/';
    return url;
}

}  // namespace platform::web
