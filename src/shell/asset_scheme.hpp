// The custom URI scheme that serves the embedded page: brightloom://app/PATH.
#pragma once

#include <string>
#include <webkit2/webkit2.h>

namespace bl::shell {

inline constexpr const char* kPageScheme = "brightloom";
inline constexpr const char* kPageOrigin = "brightloom://app";
inline constexpr const char* kPageStartUri = "brightloom://app/index.html";
// The page loaded again after its web process ended: the page brings its open tabs back.
inline constexpr const char* kPageRecoverUri = "brightloom://app/index.html#after-page-ended";

// True for a URI of the page's own origin.
bool is_page_uri(const std::string& uri);

// Registers the scheme on `context` as secure, local and CORS-enabled and serves the page's
// assets from it, HTML with the content security policy.
void register_page_scheme(WebKitWebContext* context);

}  // namespace bl::shell
