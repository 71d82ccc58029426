#include "platform/core/EventTypeNames.h"

#include <functional>
#include <set>

#include "platform/core/Mutex.h"

namespace platform::core {

namespace {
struct Table {
    Mutex lock;
    std::set<std::string, std::less<>> names GUARDED_BY(lock);  // nodes do not move: the addresses handed out hold
};
}  // namespace

const std::string& EventTypeNames::intern(std::string_view name) {
    // Never freed: objects destroyed at exit may still send events.
    static auto* table = new Table;
    const MutexLock guard(table->lock);
    auto it = table->names.find(name);
    if (it == table->names.end()) it = table->names.emplace(name).first;
    return *it;
}

}  // namespace platform::core
