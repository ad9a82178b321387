// Opening web addresses, network reachability, clipboard and focus.
#include "engine/platform/platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/window.h"

#if defined(__ANDROID__)
#include <SDL.h>
#include <jni.h>
#endif

// Answers the game's questions to the device from process-wide settings kept in one static State,
// from the operating system, and from the current Window when there is one. Opening an address
// filters the text and then starts a separate program. Reachability falls through an override and
// an environment variable before the network interfaces are scanned, while clipboard and focus go
// to the window and have a fallback without one. State has no lock, so callers must order its
// setters and readers themselves when they use several threads.
extern char** environ;

namespace engine {
namespace {

struct State {
  std::vector<std::string> opener{"xdg-open"};
  std::optional<NetworkReachability> reachabilityOverride;
  std::string clipboard;
};

State& S() {
  static State state;
  return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsWebAddress(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  if (url.size() <= rest || url.size() > 4096) return false;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // refused as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return url[rest] != '/';
}

bool HasPrefix(const std::string& name, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

}  // namespace

bool Platform::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("Only http and https addresses can be opened, not '" + std::string(url) + "'");
    return false;
  }
  // A copy, because the address is appended for this call only and the stored command must stay as
  // it was set.
  std::vector<std::string> args = S().opener;
  // Without this check the address itself would become argv[0], the program to run.
  if (args.empty()) return false;
  args.emplace_back(url);
  std::vector<char*> argv;
  // The pointers refer into `args`, so nothing may be added to `args` from here until the program
  // has been started.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, which is why rc itself goes to
  // strerror.
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Warning("The browser could not be started (" + args.front() + ": " + std::strerror(rc) + ")");
    return false;
  }
  // Reap the opener when it ends so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  Log::Info("Opening " + std::string(url));
  return true;
}

void Platform::SetUrlOpener(std::vector<std::string> command) { S().opener = std::move(command); }

NetworkReachability Platform::internetReachability() {
  if (S().reachabilityOverride) return *S().reachabilityOverride;
  // An unset variable, or a value other than the three below, falls through to the real
  // interfaces.
  if (const char* env = std::getenv("GRIDRUSH_NETWORK")) {
    const std::string_view v(env);
    if (v == "none") return NetworkReachability::NotReachable;
    if (v == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (v == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  }
  return ReachabilityOf(SystemInterfaces());
}

void Platform::SetReachabilityOverride(std::optional<NetworkReachability> value) {
  S().reachabilityOverride = value;
}

NetworkReachability Platform::ReachabilityOf(const std::vector<NetworkInterface>& interfaces) {
  bool carrier = false;
  // A carrier interface is only remembered while a local one settles the answer, so the list's
  // order does not matter: usable rmnet0 and wlan0 together give the local area network, rmnet0
  // alone gives carrier data.
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    if (HasPrefix(i.name, {"wwan", "rmnet", "ppp", "ccmni"})) {
      carrier = true;
      continue;
    }
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                 : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> Platform::SystemInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  // getifaddrs yields a record per address, so one interface can turn up several times. Records
  // are merged by name, and a flag that has become true stays true.
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // Looked up afresh for every record, since push_back may move the elements and leave an older
    // pointer dangling.
    NetworkInterface* entry = nullptr;
    for (auto& e : out)
      if (e.name == a->ifa_name) entry = &e;
    if (!entry) {
      out.push_back({a->ifa_name});
      entry = &out.back();
    }
    const unsigned flags = a->ifa_flags;
    entry->up = entry->up || ((flags & IFF_UP) && (flags & IFF_RUNNING));
    entry->loopback = entry->loopback || (flags & IFF_LOOPBACK);
    // ifa_addr can be null, and link-level records carry a hardware address, which does not count
    // here.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      entry->hasAddress = true;
  }
  freeifaddrs(list);
  return out;
}

std::string Platform::clipboardText() {
  if (Window* w = Window::Current()) return w->clipboardText();
  return S().clipboard;
}

// Text stored without a window stays in State and is not carried over to a window created later.
void Platform::SetClipboardText(const std::string& text) {
  if (Window* w = Window::Current()) w->SetClipboardText(text);
  else S().clipboard = text;
}

#if defined(__ANDROID__)
bool Platform::hasShareSheet() { return true; }

bool Platform::ShareText(const std::string& text) {
  // new Intent(ACTION_SEND).putExtra(EXTRA_TEXT, text).setType("text/plain"),
  // started from the game's activity, which opens the system's share sheet.
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) {
    Log::Error("The share sheet could not be reached");
    return false;
  }
  jclass intentClass = env->FindClass("android/content/Intent");
  jfieldID actionSend = env->GetStaticFieldID(intentClass, "ACTION_SEND", "Ljava/lang/String;");
  jfieldID extraText = env->GetStaticFieldID(intentClass, "EXTRA_TEXT", "Ljava/lang/String;");
  jobject action = env->GetStaticObjectField(intentClass, actionSend);
  jobject extra = env->GetStaticObjectField(intentClass, extraText);
  jobject intent = env->NewObject(intentClass, env->GetMethodID(intentClass, "<init>", "(Ljava/lang/String;)V"), action);
  jstring body = env->NewStringUTF(text.c_str());
  jstring type = env->NewStringUTF("text/plain");
  env->CallObjectMethod(intent,
                        env->GetMethodID(intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;"),
                        extra, body);
  env->CallObjectMethod(intent, env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;"), type);
  jclass activityClass = env->GetObjectClass(activity);
  env->CallVoidMethod(activity, env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V"), intent);
  // A pending Java exception would make most further JNI calls invalid, so it is cleared and
  // remembered in `failed`.
  const bool failed = env->ExceptionCheck();
  if (failed) env->ExceptionClear();
  for (jobject local : {jobject(activityClass), jobject(type), jobject(body), intent, extra, action, jobject(intentClass), activity})
    env->DeleteLocalRef(local);
  if (failed) Log::Error("The share sheet did not open");
  return !failed;
}
#else
bool Platform::hasShareSheet() { return false; }

bool Platform::ShareText(const std::string&) {
  Log::Warning("This device has no share sheet");
  return false;
}
#endif

bool Platform::hasFocus() { return !Window::Current() || Window::Current()->focused(); }

}  // namespace engine
