// The program's downloads: CurlWeb, kept with libcurl and its libraries in the
// module libvelmira_curl.so beside the program and loaded when the first request
// is sent (libcurl brings some thirty libraries, which every start paid for). If
// the module cannot be loaded, every request is answered Network with the reason.
#pragma once
#include <memory>

#include "platform/web/web.h"

namespace vel::web {

constexpr const char* kCurlFile = "libvelmira_curl.so";
constexpr const char* kCurlEntry = "velmira_curl_web";

// The module's entry: a new CurlWeb decoding pictures with `decoder` (may be null).
using CurlEntry = WebRequests* (*)(std::shared_ptr<PictureDecoder> decoder);

std::shared_ptr<WebRequests> DeferredCurlWeb(std::shared_ptr<PictureDecoder> decoder);

}  // namespace vel::web
