#pragma once

// A game disk (keys a b c d, monochrome, sound off, game A:, questions B:) and
// a question disk of small banks, in a folder of their own.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bank_format.h"

namespace bench {

struct Disks {
  explicit Disks(int records) : records_(records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kwizzo-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "game");
    std::filesystem::create_directories(root / "questions");
    reset();
  }
  ~Disks() { std::filesystem::remove_all(root); }
  Disks(const Disks&) = delete;
  Disks& operator=(const Disks&) = delete;

  // Every file as at the start: a fresh high score and banks at their first quiz.
  void reset() const {
    std::ofstream(root / "game" / "qg.dat") << "0970980991001000A:B:";
    std::ofstream(root / "game" / "hiscore.dat") << "00";
    for (int category = 1; category <= 4; ++category) {
      bank::Bank b;
      b.title = "Bench";
      for (int i = 0; i < records_; ++i) {
        bank::Record r;
        r.line1 = "Question " + std::to_string(i);
        r.line2 = "of the benchmark";
        r.answers = {"One", "Two", "Three", "Four"};
        r.right = 1 + i % 4;
        b.records.push_back(r);
      }
      const auto bytes = bank::encodeBank(b);
      std::ofstream(root / "questions" / ("CATEGORY." + std::string(1, static_cast<char>('A' + category - 1))),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }

  std::filesystem::path root;

 private:
  int records_;
};

}  // namespace bench
