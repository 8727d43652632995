/*
 * Builds store links by joining a fixed path to an identifier that is percent-encoded first, so it
 * cannot break the query.
 */
#include "game/frontend/StoreLinks.h"

#include <cctype>
#include <cstdio>

namespace vq::StoreLinks {

std::string EncodeQueryValue(const std::string& value) {
  std::string out;
  // Unsigned, because isalnum is undefined for negative character values and the hex format needs
  // a plain byte: a space becomes %20.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string AppWebPage(const std::string& packageId) {
  return std::string(VQ_STORE_WEB_URL) + "/store/apps/details?id=" + EncodeQueryValue(packageId);
}

std::string AppPage(const std::string& packageId, bool android) {
  if (android) return "market://details?id=" + EncodeQueryValue(packageId);
  return AppWebPage(packageId);
}

std::string DeveloperPage() {
  return std::string(VQ_STORE_WEB_URL) + "/store/apps/developer?id=" + EncodeQueryValue(VQ_STORE_DEVELOPER_ID);
}

}  // namespace vq::StoreLinks
