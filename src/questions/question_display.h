#pragma once

namespace kwizzo {

// Puts question `index` of the quiz on the play screen: its two lines and its
// four answers behind the labels " A) " to " D) ".
void showQuestion(int index);

}  // namespace kwizzo
