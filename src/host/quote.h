#pragma once

#include <string>
#include <string_view>

namespace host {

// Text from outside (an option, a line of a keys file) in single quotes for a
// message: printable UTF-8 as it is; control bytes, DEL and bytes that are not
// valid UTF-8 as \xHH, and the invisible characters that reorder or hide text
// (U+202E, U+FEFF and the like) as \uHHHH, so that nothing it holds can act on
// the terminal or pass for something else.
std::string quote(std::string_view text);

}  // namespace host
