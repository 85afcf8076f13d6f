// The desktop stand-in for the phone app's host activity. It registers every static method the
// game calls:
//  - the app version (the build's version text);
//  - the immediate calls: the post call (opens the web share page), the movie-loaded check (always
//    loaded);
//  - ads: an interstitial or a reward movie shows a placeholder over the running scene for about
//    two seconds; a reward movie then answers as a real ad service does: rewardVideoCallBack, then
//    rewardVideoCloseCallBack;
//  - the store page, mail and web links, opened with the desktop's opener (logged when there is
//    none);
//  - the backend requests, each answered on the next frame with dbError until a local backend
//    serves them.
// No argument is ever logged (some carry a password).
#pragma once

#include <functional>
#include <string>

namespace host {

// Class path of the host activity, as the game looks it up.
constexpr const char* kActivityClass = "org/tervolk/app/HostActivity";
// Seconds an ad placeholder stays on screen.
constexpr double kAdSeconds = 2.0;
// Name and z-order of the placeholder node in the running scene.
constexpr const char* kAdPlaceholderName = "hostAdPlaceholder";
constexpr int kAdPlaceholderZ = 100000;
// Addresses the desktop opens.
constexpr const char* kStorePageUrl = "https://play.google.com/store/apps/details?id=org.tervolk.app";
constexpr const char* kContactMailUrl = "mailto:support@tervolk.org?subject=Tervolk";
constexpr const char* kShareUrl = "https://twitter.com/intent/tweet?text=";

// Registers the desktop host (replacing any host registered before).
void registerDesktopHost();
// Removes its methods.
void unregisterDesktopHost();

// The opener of links (default: eng::Device::openUrl); tests record instead. Returns true when
// the link was opened.
void setUrlOpener(std::function<bool(const std::string&)> opener);

// The version text the host reports.
std::string appVersion();

// Percent-encodes a text for a URL query (UTF-8 bytes; unreserved characters kept).
std::string urlEncode(const std::string& text);

}  // namespace host
