// Device: language, keep-screen-on, opening links.
#pragma once

#include <string>

namespace eng {

class Device {
public:
    // Two-letter language: the override, else from LC_ALL / LC_MESSAGES / LANG, else "en".
    static std::string language();
    static void setLanguage(const std::string& lang);
    static void setKeepScreenOn(bool on);
    static bool isKeepScreenOn();
    // Opens a URL (mailto: too) with the desktop's opener; false and a log line when there is none.
    static bool openUrl(const std::string& url);
};

}  // namespace eng
