#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bank_format.h"

// New orders for a bank's answers and questions: a bank filled up to the
// records its category reads by asking the source's questions again, and
// answers moved to other letters, both the same from the same seed.
namespace bank {

// A generator whose numbers depend on the seed alone, never on the computer
// or the standard library, so that a seed always makes the same bank.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  std::size_t below(std::size_t bound);  // from 0 to bound - 1; bound > 0

  template <typename T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(i)]);
  }

 private:
  std::uint64_t state_;
};

struct ArrangeOptions {
  // Each question's answers in a new order; the right letters of the source
  // are dealt out again, so each letter stays right as often as it was.
  bool shuffleAnswers = false;
  // Records the bank is to hold; when the source has fewer, its questions are
  // asked again, each round in a new order with the answers shuffled and the
  // right letters of each quiz spread evenly over A to D.
  std::size_t fillTo = 0;
  std::uint64_t seed = 1;
};

struct ArrangedBank {
  Bank bank;
  std::vector<std::size_t> origin;  // for each record, the source question (from 0) it asks
};

ArrangedBank arrangeBank(const Bank& source, const ArrangeOptions& options);

// The record with its right answer at `letter` (1 = A ... 4 = D) and the wrong
// ones in the other places in a new order.
Record withRightAt(const Record& record, int letter, SeededRandom& random);

}  // namespace bank
