#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/codec/Xml.h"
#include "tambrisk/general/KeyArray.h"

namespace tambrisk::game {

// The game's settings: the game text's titles and publisher, the game data's Setting element and
// the launch parameters. The command list owns one.
class GameSetting {
public:
    // The ranking service's base URL (ending in "/") and the game's id there: settings of the
    // build ("server_url", "hiscore_id"), read on first use.
    static std::string serverURL;
    static std::string dataServerURL;
    static double HISCOREID;
    // Reads both from the program's settings; the start-up calls it before anything is listed.
    static void loadServerSettings();

    static constexpr int BGM_NONE = 0;
    static constexpr int BGM_MIN = 1;
    static constexpr int BGM_MAX = 28;
    static constexpr int JINGLE_NONE = 0;
    static constexpr int JINGLE_MIN = 1;
    static constexpr int JINGLE_MAX = 10;
    static constexpr const char* ITEM_URL_FORMAT = "{0}as_getitem.php?item={1}";

    std::string title;
    std::string authorScreenName;
    std::string authorName;
    std::int32_t BGM = 0;
    std::int32_t jingleMiss = 0;
    std::string captionMiss;
    std::uint32_t titleBGColor = 0;
    std::uint32_t titleFontColor = 0xFFFFFF;
    double titleBGImage = 0;
    double titleBGZoom = 1;
    bool titleBGTiled = true;
    double sourceItem = 0;
    std::int32_t gameCateg = 0;
    std::string gameType;
    std::int32_t level = 0;
    double charaSourceId = 0;
    double photoId = 0;
    std::string titleFile;
    std::string titleFileEn;
    std::string userName;
    std::string gameFile;
    std::string gameFileEn;
    std::int32_t edition = 0;
    std::vector<std::uint32_t> randSeed;
    std::map<std::string, std::string> webParams;

    void clear();
    // Reads a Setting element; throws "対応していないバージョンのデータです" for a version outside
    // 100..101, the fields keeping their cleared values.
    void loadFromXml(const platform::codec::XmlElement& setting);
    // The title picture's item address, when there is a title picture.
    void listupItemUrls(general::KeyArray& urls) const;
    [[nodiscard]] std::string getSeedStr() const;
    void setSeedStr(const std::string& text);
};

}  // namespace tambrisk::game
