// A question bank, as the category screen and the quiz loader read it.
#include "config/key_names.h"
#include "fuzz_support.h"
#include "questions/category_choice.h"
#include "questions/question_bank.h"
#include "questions/question_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runWithFile("CATEGORY.A", data, size, [] {
    kwizzo::CurrentCategory = 1;
    for (int quiz = 0; quiz < 3; ++quiz) {
      kwizzo::loadQuiz();
      kwizzo::buildExpectedKeys();
      for (int q = 0; q < 20; ++q) kwizzo::showQuestion(q);
    }
  });
  return 0;
}
