// The checks of `kwizzo-bank check`, compiled into the page: a bank the player
// loads goes onto the question disk only when the game can play it.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bank_check.h"
#include "bank_format.h"

extern "C" {

// The size in bytes of a bank of category 1 to 4 (A to D), so that the page
// refuses a file of another size before it reads it; 0 for another category.
EMSCRIPTEN_KEEPALIVE unsigned kwizzo_web_bank_size(int category) {
  if (category < 1 || category > 4) return 0;
  return static_cast<unsigned>(bank::fileSizeFor(category));
}

// Why the game cannot play the bank of `size` bytes at `bytes` as category 1
// to 4 (the faults joined by "; "), or "" when it can. The text lives until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* kwizzo_web_check_bank(const std::uint8_t* bytes, unsigned size, int category) {
  static std::string faults;
  const std::vector<std::uint8_t> bank(bytes, bytes + size);
  faults.clear();
  for (const std::string& fault : bank::checkBank(bank, category).errors) {
    if (!faults.empty()) faults += "; ";
    faults += fault;
  }
  return faults.c_str();
}

}  // extern "C"
