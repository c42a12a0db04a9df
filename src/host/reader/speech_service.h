#pragma once

#include <string>

namespace host {

// The desktop's speech service (speech-dispatcher), loaded when it is opened,
// so that the game runs where it is not installed.
class SpeechService {
 public:
  SpeechService() = default;
  ~SpeechService();
  SpeechService(const SpeechService&) = delete;
  SpeechService& operator=(const SpeechService&) = delete;

  // False, and why, when there is no speech service to speak through.
  bool open(std::string& why);
  bool isOpen() const { return connection_ != nullptr; }
  // Says `text` after what it is saying; `interrupt` stops that first.
  void say(const std::string& text, bool interrupt);

 private:
  using Open = void* (*)(const char*, const char*, const char*, int, const void*, int, char**);
  using Say = int (*)(void*, int, const char*);
  using Cancel = int (*)(void*);
  using Close = void (*)(void*);

  void* library_ = nullptr;
  void* connection_ = nullptr;
  Say say_ = nullptr;
  Cancel cancel_ = nullptr;
  Close close_ = nullptr;
};

}  // namespace host
