/*
 * Builds the whole of game.ini in memory from constants, so repeated calls give the same text.
 * gameDataXml supplies the settings document, and gameText stores it as a single Base64 value
 * among the [Game] keys before adding the [Item] section.
 */
#include "GameText.h"

#include <vector>

#include "platform/codec/Codec.h"

namespace tools {

std::string gameDataXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Game>\n"
           "  <Setting>\n"
           "    <Version>101</Version>\n"
           "    <GameType>puzzle</GameType>\n"
           "    <Categ>2</Categ>\n"
           "    <BGM>17</BGM>\n"
           "    <JingleMiss>5</JingleMiss>\n"
           "    <CaptionMiss>GAME OVER</CaptionMiss>\n"
           "    <TitleBGColor>0</TitleBGColor>\n"
           "    <TitleBGImage>0</TitleBGImage>\n"
           "    <TitleBGZoom>1</TitleBGZoom>\n"
           "    <TitleBGTiled>0</TitleBGTiled>\n"
           "    <TitleFontColor>16777215</TitleFontColor>\n"
           "  </Setting>\n"
           "</Game>\n";
}

std::string gameText() {
    const std::string xml = gameDataXml();
    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    std::string out = "[Game]\n";
    out += "width=622\n";
    out += "height=478\n";
    out += std::string("title=") + kGameTitle + "\n";
    out += std::string("title_en=") + kGameTitleEn + "\n";
    out += std::string("screen_name=") + kPublisherScreenName + "\n";
    out += std::string("name=") + kPublisherName + "\n";
    // The XML contains line feeds, which would split a key=value line, hence the encoding.
    out += "gamedata=" + platform::codec::base64Encode(bytes) + "\n";
    // Keys appended after this header belong to [Item], so further [Game] keys must go above it.
    out += "[Item]\n";
    out += "ver=20120326\n";
    return out;
}

}  // namespace tools
