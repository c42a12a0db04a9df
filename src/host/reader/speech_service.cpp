#include "host/reader/speech_service.h"

#include <dlfcn.h>

#include <cstdlib>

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

// The library stays loaded to the end of the process: what it keeps (a
// failed connection's message among it) is its own.
SpeechService::~SpeechService() {
  if (connection_ != nullptr) close_(connection_);
}

bool SpeechService::open(std::string& why) {
  library_ = ::dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* error = ::dlerror();
    why = std::string("speech-dispatcher's library is not installed (") + (error != nullptr ? error : "libspeechd.so.2") + ")";
    return false;
  }
  const auto open = symbol<Open>(library_, "spd_open2");
  say_ = symbol<Say>(library_, "spd_say");
  cancel_ = symbol<Cancel>(library_, "spd_cancel");
  close_ = symbol<Close>(library_, "spd_close");
  if (open == nullptr || say_ == nullptr || cancel_ == nullptr || close_ == nullptr) {
    why = "speech-dispatcher's library lacks the calls the game needs";
    return false;
  }
  // The service's default address, started when it is not running; the
  // library says why when it cannot be reached, in a text that is ours to free.
  char* error = nullptr;
  connection_ = open("kwizzo", "reader", nullptr, kSingleThreaded, nullptr, 1, &error);
  if (connection_ == nullptr) {
    why = "speech-dispatcher does not answer (is the speech-dispatcher service installed and running?)";
    if (error != nullptr) why += ": " + std::string(error);
  }
  std::free(error);
  return connection_ != nullptr;
}

void SpeechService::say(const std::string& text, bool interrupt) {
  if (connection_ == nullptr) return;
  if (interrupt) cancel_(connection_);
  say_(connection_, kPriorityText, text.c_str());
}

}  // namespace host
