// The web app's files under BASE/app/: the built folder, with the media types, caching and security
// headers a browser needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace tolvane::server {

// The Content-Security-Policy of the app's files: its own code only, no inline script, no outside host.
inline constexpr const char* kWebAppPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
    "frame-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'self'";

// The content coding to send, chosen by a request's Accept-Encoding among those a file is kept in beside
// itself: "br", "gzip", or "" for the file as it is. The highest weight wins, brotli on a tie; a coding of
// weight 0, a malformed weight or an unknown coding is never chosen; identity wins where the header ranks it
// higher. Nothing acceptable (as "identity;q=0" alone asks) still gets the file as it is, which every
// client can read.
std::string ContentCoding(std::string_view acceptEncoding, bool brotli, bool gzip);

class WebApp {
  public:
    // `folder` holds index.html; "" serves nothing.
    explicit WebApp(std::string folder) : folder_(std::move(folder)) {}
    bool Enabled() const { return !folder_.empty(); }
    // The reply for `name`, the decoded path below "app/" ("" is the page); 404 for anything that is not a
    // file of the folder (a name that climbs out of it included). A file the build also compressed
    // (NAME.br, NAME.gz) is sent in the coding `acceptEncoding` prefers, with the same headers.
    Response Serve(const std::string& name, std::string_view acceptEncoding = "") const;

  private:
    std::string folder_;
};

}  // namespace tolvane::server
