#pragma once

#include <memory>
#include <vector>

#include "host/terminal/terminal_frame.h"
#include "pc/adapter.h"

namespace host {

// The 320x200 screen drawn as 80x25 terminal cells of Unicode block symbols,
// through libchafa. Kept between calls, and drawn again only when the
// adapter's memory or palette changed.
class PictureCells {
 public:
  PictureCells();
  ~PictureCells();
  PictureCells(const PictureCells&) = delete;
  PictureCells& operator=(const PictureCells&) = delete;

  const std::vector<TerminalCell>& cellsFor(const pc::Adapter& adapter);

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
  std::vector<std::uint8_t> lastMemory_;
  std::uint8_t lastColourSelect_ = 0xFF;
  std::vector<TerminalCell> cells_;
};

}  // namespace host
