// The entry point of libvelmira_curl.so (deferred_curl.h).
#include "platform/web/curl_web.h"
#include "platform/web/deferred_curl.h"

extern "C" __attribute__((visibility("default"))) vel::web::WebRequests* velmira_curl_web(
    std::shared_ptr<vel::web::PictureDecoder> decoder) {
  return new vel::web::CurlWeb(std::move(decoder));
}
