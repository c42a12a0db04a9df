#include "host/reader/speech_service.h"

#include <dlfcn.h>

namespace host {

namespace {

// The service's connection mode and message priority, as its client library numbers them.
constexpr int kSingleThreaded = 0;
constexpr int kPriorityText = 3;

template <typename Function>
Function symbol(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

}  // namespace

SpeechService::~SpeechService() {
  if (connection_ != nullptr) close_(connection_);
  if (library_ != nullptr) ::dlclose(library_);
}

bool SpeechService::open(std::string& why) {
  library_ = ::dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* error = ::dlerror();
    why = std::string("speech-dispatcher's library is not installed (") + (error != nullptr ? error : "libspeechd.so.2") + ")";
    return false;
  }
  const auto open = symbol<Open>(library_, "spd_open");
  say_ = symbol<Say>(library_, "spd_say");
  cancel_ = symbol<Cancel>(library_, "spd_cancel");
  close_ = symbol<Close>(library_, "spd_close");
  if (open == nullptr || say_ == nullptr || cancel_ == nullptr || close_ == nullptr) {
    why = "speech-dispatcher's library lacks the calls the game needs";
    return false;
  }
  connection_ = open("kwizzo", "reader", nullptr, kSingleThreaded);
  if (connection_ == nullptr) {
    why = "speech-dispatcher does not answer (is the speech-dispatcher service installed and running?)";
    return false;
  }
  return true;
}

void SpeechService::say(const std::string& text, bool interrupt) {
  if (connection_ == nullptr) return;
  if (interrupt) cancel_(connection_);
  say_(connection_, kPriorityText, text.c_str());
}

}  // namespace host
