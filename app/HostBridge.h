#pragma once

#include <memory>
#include <string>
#include <string_view>

// The application around the game library: the Java activity on Android, the desktop program on a
// computer. The game asks it for localized texts, has it open web pages and calls its analytics
// hook. Every call runs on the engine's thread.
class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // The text of `key` in the player's language, as UTF-8. What comes back is data: it is shown as
    // it is and never used as a format.
    virtual std::string getLocalizationStr(std::string_view key) = 0;

    // Opens a web or store page. An address the host does not accept is logged and dropped.
    virtual void openURL(std::string_view url) = 0;

    // The host's analytics hook; the game does not act on the answer.
    virtual bool showFlurry() = 0;

    // Puts text (an invitation link) on the system's clipboard; false when it cannot. By
    // default through the engine's text input (the desktop's clipboard; kept in memory when
    // headless).
    virtual bool copyToClipboard(std::string_view text);
    // Whether the host has a share sheet of its own (a phone's browser), and opening it for a
    // link.
    virtual bool canShare() { return false; }
    virtual void share(std::string_view /*title*/, std::string_view /*url*/) {}

    // Makes `host` the one that the game's calls reach and destroys the one installed before.
    // Installing null leaves the game without a host: texts then show their keys.
    static void install(std::unique_ptr<HostBridge> host);

    // The installed host, or null.
    static HostBridge* installed();
};
