#include "questions/question_bank.h"

#include <string>

#include "pc/c_stdio.h"
#include "pc/dos_services.h"
#include "questions/category_choice.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "sound/effects.h"

namespace kwizzo {

std::array<Question, 20> QuizQuestions{};

namespace {

constexpr std::array<const char*, 4> kBankFiles = {"CATEGORY.A", "CATEGORY.B", "CATEGORY.C",
                                                   "CATEGORY.D"};

// Reads one text field from its own offset, so that a field ending early at a
// line feed never shifts the fields after it.
template <std::size_t N>
void readField(pc::DosFile& file, std::int32_t offset, int limit, std::array<char, N>& field) {
  file.seek(offset);
  const std::string text = pc::readLine(file, limit);
  field.fill('\0');
  text.copy(field.data(), N - 1);
}

}  // namespace

void loadQuiz() {
  if (CurrentCategory < 1 || CurrentCategory > 4) {
    // No bank belongs to such a category.
    if (Settings.soundOn == 1) wrongKeySound();
    fatalError();
  }
  const std::string path =
      drivePath(Settings.questionDrive, kBankFiles[static_cast<std::size_t>(CurrentCategory - 1)]);
  pc::DosFile* file = pc::dosOpen(path, "rw");
  if (file == nullptr) fatalError();

  file->seek(20);
  // A position field without digits starts the bank from its first record, and
  // so does one whose number is too large for a long: wrapped to a large
  // negative number, its next position would take 11 characters and run
  // into the first question.
  std::int32_t position = pc::scanSignedInRange(*file, 10).value_or(kFirstRecord);
  const std::int32_t limit = CurrentCategory == 4 ? kLastCategoryWrapLimit : kWrapLimit;
  if (position > limit) position = kFirstRecord;

  for (Question& question : QuizQuestions) {
    readField(*file, position, 36, question.line1);
    position += 36;
    readField(*file, position, 36, question.line2);
    position += 36;
    for (auto& answer : question.answers) {
      readField(*file, position, 19, answer);
      position += 20;
    }
    file->seek(position);
    if (const auto right = pc::scanSigned(*file, 0)) {
      question.correctAnswer = static_cast<std::int16_t>(*right);
    }
    position += 1;
  }

  file->seek(20);
  file->write(pc::cFormat("%010ld", static_cast<long>(position)));
  pc::dosClose(file);
}

}  // namespace kwizzo
