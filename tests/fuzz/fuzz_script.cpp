// The input script of a scripted run.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "RunScript.h"

DOLVEK_FUZZ_TARGET(script) {
    std::string error;
    dolvek::RunScript script = dolvek::RunScript::parse(std::string(dolvek::fuzz::text(data, size)), error);
    std::vector<platform::system::InputEvent> events;
    const long last = script.lastFrame();
    // Only the frames the script names.
    for (const auto& c : std::vector<dolvek::RunScript::Command>(script.commands)) {
        script.eventsFor(c.frame, events);
        (void)script.shotsFor(c.frame);
    }
    (void)last;
    return 0;
}
