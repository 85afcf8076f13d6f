// MessageBox: the platform dialog with an OK button.
#pragma once

#include <string>
#include <vector>

namespace eng {

class MessageBox {
public:
    // A platform dialog with an OK button. Every text is recorded and logged. With a window or
    // off-screen view it is drawn above the running scene (modal: it swallows every touch) until
    // OK is tapped or dismiss() is called, and it moves onto the next scene on a scene change;
    // headless runs draw nothing.
    static void show(const std::string& text, const std::string& title);
    static const std::vector<std::string>& recorded();  // texts shown, in order
    static void clearRecorded();
    static bool isShowing();  // a drawn box is open (never in headless runs)
    static void dismiss();    // closes the top-most box
};

}  // namespace eng
