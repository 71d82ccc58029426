#pragma once

#include <any>
#include <limits>

namespace tambrisk::game {

// What the framework's two event classes share: the 39 type texts and the payload. Listeners
// subscribe by these texts on the sender.
class TambriskEventTypes {
public:
    static constexpr const char* GETITEM = "getitem";
    static constexpr const char* DISAPPEAR = "disappear";
    static constexpr const char* MISS = "miss";
    static constexpr const char* OPENED = "opened";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* SCRSIZE = "scrsize";
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* ERROR = "error";
    static constexpr const char* SLIDER = "slider";
    static constexpr const char* MOVE = "move";
    static constexpr const char* MOUSEOVER = "tambrisk_mouseover";
    static constexpr const char* CLICK = "tambrisk_click";
    static constexpr const char* RESIZED = "tambrisk_resized";
    static constexpr const char* PAUSED = "tambrisk_paused";
    static constexpr const char* GAMEOVER = "tambrisk_gameover";
    static constexpr const char* PAIDARK = "tambrisk_paidark";
    static constexpr const char* HIT = "tambrisk_hit";
    static constexpr const char* FINISH = "tambrisk_finish";
    static constexpr const char* EMPTY = "tambrisk_empty";
    static constexpr const char* EFFECTLOW = "tambrisk_effectlow";
    static constexpr const char* DEAD = "tambrisk_dead";
    static constexpr const char* RESETWINPOS = "tambrisk_resetwinpos";
    static constexpr const char* TURNUP = "tambrisk_turnup";
    static constexpr const char* TURNDOWN = "tambrisk_turndown";
    static constexpr const char* METERCHANGED = "tambrisk_meterchanged";
    static constexpr const char* LEVELUP = "tambrisk_levelup";
    static constexpr const char* GOAL = "tambrisk_goal";
    static constexpr const char* FRAMECHANGED = "tambrisk_framechanged";
    static constexpr const char* SAVE = "tambrisk_save";
    static constexpr const char* SAVECONFIG = "tambrisk_saveconfig";
    static constexpr const char* APPACTIVE = "tambrisk_appactive";
    static constexpr const char* APPDEACTIVE = "tambrisk_appdeactive";
    // The player left the window (focus lost, minimised, hidden); the process goes on.
    static constexpr const char* APPLEAVE = "tambrisk_appleave";
    static constexpr const char* PICTURECREATED = "tambrisk_picturecreated";
    static constexpr const char* RESUME = "tambrisk_resume";
    static constexpr const char* REBUILD = "tambrisk_rebuild";
    static constexpr const char* SCRSIZECHANGEABLE = "tambrisk_scrsizechangeable";
    static constexpr const char* BGMVOLCHANGED = "tambrisk_bgmvolchanged";
    static constexpr const char* SEVOLCHANGED = "tambrisk_sevolchanged";
    static constexpr const char* WEBCLOSE = "tambrisk_webclose";

    // The source given to the constructor: usually the sender (as the shared_ptr it is held by),
    // for "getitem" the list of clickable items.
    [[nodiscard]] const std::any& object() const { return _object; }
    // The source as T when it was given as exactly that type, else nothing (a null T).
    template <class T>
    [[nodiscard]] T objectAs() const {
        if (const T* p = std::any_cast<T>(&_object)) return *p;
        return T{};
    }

    // A point in room coordinates and a numeric payload; not-a-number until set.
    double xInRoom = std::numeric_limits<double>::quiet_NaN();
    double yInRoom = std::numeric_limits<double>::quiet_NaN();
    double nValue = std::numeric_limits<double>::quiet_NaN();

protected:
    explicit TambriskEventTypes(std::any object) : _object(std::move(object)) {}

private:
    std::any _object;
};

}  // namespace tambrisk::game
