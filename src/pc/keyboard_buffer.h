#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pc {

// The BIOS keyboard buffer: 16 word slots of which 15 can hold keys; a key that
// arrives while 15 wait is lost.
class KeyboardBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  bool push(std::uint16_t word);  // false when the key was lost
  std::optional<std::uint16_t> peek() const;
  std::optional<std::uint16_t> pop();
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::array<std::uint16_t, kCapacity> words_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace pc
