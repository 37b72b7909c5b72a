#pragma once
// The start-up handshake's reply: the server's settings for the app, six pieces joined by "[".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::protocol {

// What the server sends, each piece as it is set.
struct HandshakeSettings {
    std::string geoTemplate;  // reverse-geolocation address "before|between|after"
    std::string noticeType, noticeText, noticeLink;
    std::string appUrl;        // the app's download page
    std::string adPlacement;   // the video type to display
    std::string adTestMode;    // "false" switches the ads' test mode off
    std::string videoMinutes;  // minutes between two videos
};

// geoTemplate "[" noticeType "|" noticeText "|" noticeLink "[" appUrl "[" adPlacement "[" adTestMode "["
// videoMinutes. A "[" inside a piece, or a "|" inside a notice field, moves the pieces after it.
std::string WriteHandshake(const HandshakeSettings& settings);

// What a handshake reply carries, piece by piece (pieces are cut at "["). A piece the reply does not hold
// stays empty here, so the caller keeps its current value for it.
struct HandshakeReply {
    std::optional<std::string> GeoLoc;            // piece 0, whole, bars included
    std::vector<std::string> Notice;              // piece 1 cut at "|": type, text, link (at most three)
    std::optional<std::string> AppUpdate;         // piece 2
    std::optional<std::string> VideoTypeDisplay;  // piece 3
    bool VideoTestModeOff = false;                // piece 4 holds "false" somewhere (case-sensitive)
    std::optional<std::int32_t> LastVideoMinuteBetween;  // piece 5; 0 when it is not a 32-bit integer
};

// Pieces after 5 are ignored; an empty reply gives an empty piece 0 only.
HandshakeReply ParseHandshakeReply(std::string_view body);

}  // namespace tolvane::protocol
