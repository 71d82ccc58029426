/*
 * Fetches a list of recommended games once and shows it as a panel on the native stage. start
 * sends the request; the reply goes through parseReply, and each parsed game becomes a tile of the
 * panel. A missing address, a fault, an unusable reply and a loaded panel all meet in finish,
 * which reports ready a single time. close cancels the request and lets go of the panel without
 * reporting.
 */
#include "tambrisk/game/RecommendLoader.h"

#include "platform/canvas/NativeStage.h"
#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"
#include "platform/net/HttpRequest.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/RecommendViewList.h"
#include "tambrisk/game/TambriskEvent.h"

namespace tambrisk::game {

namespace codec = platform::codec;
namespace net = platform::net;
using platform::core::Event;
using platform::core::NO_LISTENER;

namespace {

// At most max bytes, never ending inside a UTF-8 sequence.
std::string cutText(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    // Backs up from the limit to the start of a character: with max 4 and three ASCII letters
    // before a three-byte character, byte 4 is a continuation byte, so end moves to 3 and the
    // whole character goes.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// An address too long to be one is dropped rather than cut into another address.
std::string boundedUrl(std::string url) { return url.size() <= RecommendLoader::MAX_URL_BYTES ? url : std::string(); }

}  // namespace

// A panel does not outlive its owner on the stage.
RecommendLoader::~RecommendLoader() {
    if (_request) _request->cancel();
    if (!_panel) return;
    stopListening();
    _panel->dispose();
}

// serverUrl must bring its own trailing slash, since the template adds none. Languages other than
// en are asked for as jp.
std::string RecommendLoader::requestUrl(const std::string& serverUrl, double gameId, const std::string& lang) {
    return codec::formatText(URL_TEMPLATE,
                             {codec::encodeURI(serverUrl), codec::encodeURIComponent(codec::numberToString(gameId)),
                              codec::encodeURIComponent(lang == "en" ? "en" : "jp")});
}

// An oversized or unparsable reply gives nullopt, while valid XML without recommend elements gives
// an empty list; onReply treats both alike.
std::optional<std::vector<RecommendLoader::Game>> RecommendLoader::parseReply(const std::string& text) {
    if (text.size() > MAX_REPLY_BYTES) return std::nullopt;
    auto doc = codec::Xml::tryParse(text);
    if (!doc) return std::nullopt;
    std::vector<Game> games;
    for (const auto& e : doc->root().children("recommend")) {
        if (games.size() >= MAX_GAMES) break;
        Game g;
        g.id = codec::toInt32(codec::parseWholeNumber(e.attribute("id").value_or("")));
        g.title = cutText(e.attribute("title").value_or(""), MAX_TITLE_BYTES);
        g.url = boundedUrl(e.attribute("url").value_or(""));
        g.image = boundedUrl(e.attribute("image").value_or(""));
        games.push_back(std::move(g));
    }
    return games;
}

void RecommendLoader::start(const std::string& serverUrl, double gameId, const std::string& lang) {
    if (_request || _panel) return;
    if (serverUrl.empty()) {
        finish();
        return;
    }
    _request = net::HttpClient::main().request(requestUrl(serverUrl, gameId, lang), TIMEOUT_MS);
    // The loader owns the request and the request its listeners, so a shared pointer here would
    // keep the loader alive in a circle.
    std::weak_ptr<RecommendLoader> weak = weak_from_this();
    _request->addEventListener(net::HttpEvent::RESULT, [weak](Event& e) {
        auto me = weak.lock();
        auto* reply = dynamic_cast<net::HttpEvent*>(&e);
        if (me && reply) me->onReply(reply->text);
    });
    _request->addEventListener(net::HttpEvent::FAULT, [weak](Event&) {
        auto me = weak.lock();
        if (!me) return;
        // Dropped before finish, so that requesting() is already false when the ready link runs.
        me->_request.reset();
        me->finish();
    });
}

void RecommendLoader::onReply(const std::string& text) {
    _request.reset();
    auto games = parseReply(text);
    auto stage = GameScreen::nativeStage();
    // A panel without tiles would never report that it loaded.
    if (!games || games->empty() || !stage) {
        finish();
        return;
    }
    _panel = RecommendViewList::create();
    std::weak_ptr<RecommendLoader> weak = weak_from_this();
    // Listens before the tiles are added, and only for the first LOADED: the panel sends it again
    // when it closes.
    _loadedToken = _panel->addEventListener(TambriskEvent::LOADED, [weak](Event&) {
        auto me = weak.lock();
        if (!me || !me->_panel) return;
        me->_panel->removeEventListener(me->_loadedToken);
        me->_loadedToken = NO_LISTENER;
        me->finish();
    });
    _scrsizeToken = _panel->addEventListener(TambriskEvent::SCRSIZE, [weak](Event&) {
        auto me = weak.lock();
        if (me && me->_panel && me->_links.moved) me->_links.moved(me->_panel->y() + me->_panel->height());
    });
    stage->addChild(_panel);
    for (const auto& g : *games) _panel->addItem(g.id, g.title, g.url, g.image);
}

void RecommendLoader::finish() {
    if (_ready) return;
    // Set before the call, so a link that calls back into the loader cannot be told twice.
    _ready = true;
    if (_links.ready) _links.ready();
}

void RecommendLoader::stopListening() {
    if (!_panel) return;
    _panel->removeEventListener(_loadedToken);
    _panel->removeEventListener(_scrsizeToken);
    _loadedToken = _scrsizeToken = NO_LISTENER;
}

void RecommendLoader::close() {
    if (_request) {
        _request->cancel();
        _request.reset();
    }
    if (!_panel) return;
    stopListening();
    // Taken out first, so panel() is empty by the time the panel announces its closing; from here
    // the stage, not the loader, has to keep the panel alive for its fade.
    auto panel = std::move(_panel);
    panel->close();
}

}  // namespace tambrisk::game
