// What the game asks of the device besides drawing, sound and input: opening a
// web address in the player's browser, whether a network is reachable, the
// clipboard, the share sheet and the window's focus.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the device reaches the internet, as the system's interfaces tell it.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// One network interface as the reachability check sees it.
struct NetworkInterface {
  std::string name;     // "eth0", "wlan0", "wwan0", "lo", ...
  bool up = false;      // up and running
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

class Platform {
 public:
  // Opens `url` in the player's browser. Only http:// and https:// addresses
  // without spaces or control characters are accepted; anything else is
  // refused with a log line and returns false. The opener program is started
  // with an argument vector (never through a shell) and not waited for.
  static bool OpenURL(std::string_view url);
  // The program (and leading arguments) that opens addresses; the address is
  // appended as the last argument. Default {"xdg-open"}. Tests point it at a
  // recorder.
  static void SetUrlOpener(std::vector<std::string> command);

  // Reachability now: the override if one is set, else the environment
  // variable GRIDRUSH_NETWORK ("none", "lan" or "carrier"), else the
  // system's interfaces (ReachabilityOf).
  static NetworkReachability internetReachability();
  // Forces the answer (tests, scenarios); nullopt goes back to the system.
  static void SetReachabilityOverride(std::optional<NetworkReachability> value);
  // Reachability from a list of interfaces: an interface that is up, not the
  // loopback and has an address counts; wireless wide-area and phone
  // interfaces ("wwan*", "rmnet*", "ppp*", "ccmni*") give carrier data, any
  // other counting interface the local area network (which wins).
  static NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);
  // The system's interfaces now (empty when they cannot be read).
  static std::vector<NetworkInterface> SystemInterfaces();

  // The clipboard (the window's; a private one without a window).
  static std::string clipboardText();
  static void SetClipboardText(const std::string& text);

  // True where the system has a share sheet for text (Android's send intent);
  // false on the desktop.
  static bool hasShareSheet();
  // Hands `text` to the system's share sheet (a send intent of type
  // text/plain). Returns false, with a log line, where there is none.
  static bool ShareText(const std::string& text);

  // True while the game's window has the keyboard focus (always without one).
  static bool hasFocus();
};

}  // namespace engine
