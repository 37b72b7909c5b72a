#pragma once
// JPEG on libjpeg-turbo: encoding for the share logo, decoding for pictures in the asset folder.

#include <optional>
#include <string>

#include "platform/device.h"

namespace tolvane {

inline constexpr int kDefaultJpegQuality = 75;

// JPEG bytes of an 8-bit RGB picture; "" when the picture is empty or its pixels do not match its size.
std::string EncodeJpegBytes(const Picture& picture, int quality = kDefaultJpegQuality);
// The picture of JPEG bytes, decoded to 8-bit RGB; nullopt for bytes that are not a readable JPEG.
std::optional<Picture> DecodeJpegBytes(const std::string& bytes);

}  // namespace tolvane
