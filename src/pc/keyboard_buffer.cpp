/*
 * A ring of key words: the waiting ones run on from head_ for count_ slots and wrap, so head_ 13
 * with 4 waiting puts the next key in slot 2.
 */
#include "pc/keyboard_buffer.h"

namespace pc {

bool KeyboardBuffer::push(std::uint16_t word) {
  if (count_ == kCapacity) return false;
  words_[(head_ + count_) % kCapacity] = word;
  ++count_;
  return true;
}

std::optional<std::uint16_t> KeyboardBuffer::peek() const {
  if (count_ == 0) return std::nullopt;
  return words_[head_];
}

std::optional<std::uint16_t> KeyboardBuffer::pop() {
  if (count_ == 0) return std::nullopt;
  const std::uint16_t word = words_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return word;
}

}  // namespace pc
