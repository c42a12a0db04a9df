#include "bank_arrange.h"

#include <algorithm>
#include <numeric>

namespace bank {

std::uint64_t SeededRandom::next() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::size_t SeededRandom::below(std::size_t bound) {
  // Numbers past the last whole multiple of the bound are drawn again, so that
  // every result is as likely as every other.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t value = next();
  while (value >= limit) value = next();
  return static_cast<std::size_t>(value % bound);
}

Record withRightAt(const Record& record, int letter, SeededRandom& random) {
  std::vector<std::string> wrong;
  for (int i = 0; i < 4; ++i) {
    if (i != record.right - 1) wrong.push_back(record.answers[static_cast<std::size_t>(i)]);
  }
  random.shuffle(wrong);
  Record out = record;
  std::size_t next = 0;
  for (int i = 0; i < 4; ++i) {
    out.answers[static_cast<std::size_t>(i)] =
        i == letter - 1 ? record.answers[static_cast<std::size_t>(record.right - 1)] : wrong[next++];
  }
  out.right = letter;
  return out;
}

namespace {

// A new order of the questions 0 to n - 1 for one more round of repeats.
// Its start finishes the quiz that the bank so far leaves open, so it keeps
// clear of the questions that quiz already asks whenever there are enough
// questions for a quiz of different ones; else it at least does not ask the
// question just asked again at once.
std::vector<std::size_t> nextRound(std::size_t n, const std::vector<std::size_t>& origin, SeededRandom& random) {
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  random.shuffle(order);
  const std::size_t quiz = kQuizLength;
  std::vector<std::size_t> asked;
  std::size_t head = 1;
  const std::size_t open = origin.size() % quiz;
  if (n >= quiz && open > 0) {
    asked.assign(origin.end() - static_cast<std::ptrdiff_t>(open), origin.end());
    head = quiz - open;
  } else if (!origin.empty()) {
    asked.push_back(origin.back());
  }
  const auto isAsked = [&](std::size_t q) { return std::find(asked.begin(), asked.end(), q) != asked.end(); };
  for (std::size_t i = 0; i < head; ++i) {
    if (!isAsked(order[i])) continue;
    for (std::size_t j = head; j < n; ++j) {
      if (!isAsked(order[j])) {
        std::swap(order[i], order[j]);
        break;
      }
    }
  }
  return order;
}

}  // namespace

ArrangedBank arrangeBank(const Bank& source, const ArrangeOptions& options) {
  ArrangedBank out;
  out.bank.title = source.title;
  out.bank.position = source.position;
  SeededRandom random(options.seed);
  const std::size_t n = source.records.size();

  std::vector<int> letters;
  for (const Record& r : source.records) letters.push_back(r.right);
  if (options.shuffleAnswers) random.shuffle(letters);
  for (std::size_t k = 0; k < n; ++k) {
    out.bank.records.push_back(options.shuffleAnswers ? withRightAt(source.records[k], letters[k], random)
                                                      : source.records[k]);
    out.origin.push_back(k);
  }
  if (n == 0) return out;

  while (out.origin.size() < options.fillTo) {
    for (const std::size_t q : nextRound(n, out.origin, random)) {
      if (out.origin.size() == options.fillTo) break;
      out.origin.push_back(q);
    }
  }
  // The repeats' right letters: each quiz's share spread evenly over A to D
  // (five of each in a whole quiz) and dealt in a new order.
  for (std::size_t start = n; start < out.origin.size();) {
    const std::size_t end = std::min(out.origin.size(), (start / kQuizLength + 1) * kQuizLength);
    const std::size_t first = random.below(4);
    std::vector<int> deal;
    for (std::size_t k = start; k < end; ++k) deal.push_back(static_cast<int>(1 + (first + k - start) % 4));
    random.shuffle(deal);
    for (std::size_t k = start; k < end; ++k) {
      out.bank.records.push_back(withRightAt(source.records[out.origin[k]], deal[k - start], random));
    }
    start = end;
  }
  return out;
}

}  // namespace bank
