#pragma once
// The text renderer: turns a text into white pixels on transparent, laid out at a size and a
// style, wrapped at a maximum width (0 = none; line breaks are LF), each run of text shaped and
// set right to left or left to right by its own script, in a font that has its glyphs.
//
// Used in calling order: prepare (text, size, style, max width), then width and height of the
// prepared text, then render into a buffer of width * height * 4 bytes (RGBA, row by row).
#include <cstdint>
#include <span>
#include <string>

namespace hp {

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Lays out the text; false when nothing can be laid out (no font, empty text).
  virtual bool prepare(const std::string& text, double size, int style, int max_width) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Draws the prepared text into `rgba` (width() * height() * 4 bytes), white on transparent.
  virtual bool render(std::span<uint8_t> rgba) = 0;
  // The family later texts of Latin, Cyrillic and Greek letters are set in ("Roboto" on
  // Android), by its file "<family>-Regular.ttf" (and "-Bold.ttf") among the fonts; where the
  // family has no file the renderer keeps its own.
  virtual void set_font_family(const std::string& family) { (void)family; }
};

}  // namespace hp
