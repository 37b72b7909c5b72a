#include "protocol/handshake.h"

#include "platform/text.h"

namespace tolvane::protocol {

std::string WriteHandshake(const HandshakeSettings& s) {
    return s.geoTemplate + "[" + s.noticeType + "|" + s.noticeText + "|" + s.noticeLink + "[" + s.appUrl +
           "[" + s.adPlacement + "[" + s.adTestMode + "[" + s.videoMinutes;
}

HandshakeReply ParseHandshakeReply(std::string_view body) {
    HandshakeReply r;
    const auto pieces = Split(body, '[');
    const auto has = [&](std::size_t i) { return pieces.size() > i; };

    r.GeoLoc = pieces[0];  // Split always yields at least one piece
    if (has(1)) {
        auto texts = Split(pieces[1], '|');
        if (texts.size() > 3) texts.resize(3);
        r.Notice = std::move(texts);
    }
    if (has(2)) r.AppUpdate = pieces[2];
    if (has(3)) r.VideoTypeDisplay = pieces[3];
    if (has(4)) r.VideoTestModeOff = pieces[4].find("false") != std::string::npos;
    if (has(5)) r.LastVideoMinuteBetween = ParseInt32(pieces[5]).value_or(0);
    return r;
}

}  // namespace tolvane::protocol
