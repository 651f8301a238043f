#include "shell/asset_scheme.hpp"

#include <libsoup/soup.h>

#include "shell/page_assets.hpp"
#include "shell/test_hooks.hpp"

namespace bl::shell {

bool is_page_uri(const std::string& uri) {
  const std::string prefix = std::string(kPageOrigin) + "/";
  return uri.rfind(prefix, 0) == 0 || uri == kPageOrigin;
}

namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  test_event({{"event", "served"}, {"uri", uri}});
  const PageAsset* asset = is_page_uri(uri) ? find_page_asset(uri.substr(std::string(kPageOrigin).size())) : nullptr;
  std::optional<std::string> bytes;
  if (asset) bytes = inflate_asset(*asset);
  if (!bytes) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize size = bytes->size();
  GInputStream* stream = g_memory_input_stream_new_from_data(g_memdup2(bytes->data(), size), size, g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, asset->mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->mime);
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  // The page reads its own files with fetch (WebAssembly, data) as a cross-scheme request.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kPageOrigin);
  if (std::string(asset->mime) == "text/html") soup_message_headers_append(headers, "Content-Security-Policy", kPageCsp);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_local(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve, nullptr, nullptr);
}

}  // namespace bl::shell
