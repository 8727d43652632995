// Links into the app store: this game's page (or another app's) and the maker's developer page. The
// store's web address and the developer id are build settings.
#pragma once
#include <string>

#ifndef VQ_STORE_WEB_URL
#define VQ_STORE_WEB_URL "https://play.google.com"
#endif
#ifndef VQ_STORE_DEVELOPER_ID
#define VQ_STORE_DEVELOPER_ID "Velquora Games"
#endif

namespace vq::StoreLinks {

/// The store application's own link on the phone ("market://details?id=..."), the store's web page
/// elsewhere ("<store>/store/apps/details?id=...").
std::string AppPage(const std::string& packageId, bool android);
/// The store's web page of an app, whatever the device.
std::string AppWebPage(const std::string& packageId);
/// "<store>/store/apps/developer?id=<developer id>".
std::string DeveloperPage();
/// A query value with everything but unreserved characters percent-encoded.
std::string EncodeQueryValue(const std::string& value);

}  // namespace vq::StoreLinks
