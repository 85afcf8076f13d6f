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
//  - the backend requests: served by the local backend (LocalBackend.h) on a worker thread when
//    one is configured, else each answered on the next frame with dbError.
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

// Registers the desktop host (replacing any host registered before). With a backend file the
// backend requests go to the local backend on that database file (opened at the first request;
// when it cannot be opened they are answered with dbError); without one every backend request is
// answered with dbError.
void registerDesktopHost(const std::string& backendFile = "");
// Removes its methods and stops the backend (after answering what was already asked).
void unregisterDesktopHost();
// True while a local backend serves the requests.
bool backendServing();
// Blocks until every backend request made so far has been answered (its callbacks are then queued
// for the main thread's next frame).
void waitForBackend();
// The default database file: one per user, beside (not inside) the players' data directories.
std::string defaultBackendFile();

// The opener of links (default: eng::Device::openUrl); tests record instead. Returns true when
// the link was opened.
void setUrlOpener(std::function<bool(const std::string&)> opener);

// The version text the host reports.
std::string appVersion();

// Percent-encodes a text for a URL query (UTF-8 bytes; unreserved characters kept).
std::string urlEncode(const std::string& text);

}  // namespace host
