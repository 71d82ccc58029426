#include "platform/core/EventTypeNames.h"

#include <functional>
#include <mutex>
#include <set>

namespace platform::core {

namespace {
struct Table {
    std::mutex lock;
    std::set<std::string, std::less<>> names;  // nodes do not move: the addresses handed out hold
};
}  // namespace

const std::string& EventTypeNames::intern(std::string_view name) {
    // Never freed: objects destroyed at exit may still send events.
    static auto* table = new Table;
    const std::lock_guard<std::mutex> guard(table->lock);
    auto it = table->names.find(name);
    if (it == table->names.end()) it = table->names.emplace(name).first;
    return *it;
}

}  // namespace platform::core
