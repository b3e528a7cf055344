// Every dialog's texts fit what they are drawn in, in every language of the string table: a
// message within its panel and clear of the picture above it, a label within its button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/spr_text_set.h"
#include "app/app_services.h"
#include "tests/support/scenario.h"
#include "ui/dlg.h"
#include "ui/dlg_btn.h"
#include "ui/dlg_pic.h"
#include "ui/dlg_text.h"

namespace hp::test {
namespace {

// Opens each listed dialog on the menu in every listed language and compares boxes in room units.
// Text boxes come from the visible pixels of the text pictures, placed and scaled by the entity
// that shows them; panels, pictures and buttons give their own bounding boxes. Each dialog is
// closed before the next opens, so the elements found belong to the panel they are measured
// against.
const std::vector<std::string> kLanguages = {"ar", "de", "en", "es", "fa", "fr", "hi",
                                             "id", "it", "nl", "pl", "pt", "ro", "ru",
                                             "th", "tr", "uk", "vi", "zh"};
const std::vector<std::string> kDialogs = {"no_inet", "exit", "rate_us", "start_lang"};

struct Box {
  double left, top, right, bottom;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "]";
}

// Edges may coincide: a text that exactly fills its panel still counts as inside.
bool inside(const Box& in, const Box& out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top &&
         in.bottom <= out.bottom;
}

// Boxes that merely share an edge do not overlap: one ending at 10 and another starting at 10
// pass.
bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Box box_of(const Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// The box a text image's visible pixels cover drawn at (x, y) at `scale`.
Box drawn(Game& g, ImageId img, double x, double y, double scale) {
  const Image* im = g.images().get(img);
  // The bounding box names its last visible pixel, so 1 is added to reach that pixel's far edge.
  // With pixels 10 to 29, origin 20, scale 0.5 and x = 100, the box runs from 95 to 105.
  return {x + (im->bbox_left - im->xorigin) * scale, y + (im->bbox_top - im->yorigin) * scale,
          x + (im->bbox_right + 1 - im->xorigin) * scale,
          y + (im->bbox_bottom + 1 - im->yorigin) * scale};
}

class DialogFit : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogFit, EveryTextLiesWithinItsPanelOrButton) {
  const std::string lang = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  app_services* app = g.first<app_services>();
  ASSERT_NE(app, nullptr);
  g.g.current_mod = lang;
  // The text pictures were made for the launch language, so they are remade after the switch and
  // before a dialog opens.
  remake_spr_text(g, app->loc);
  for (const std::string& name : kDialogs) {
    open_dialog(g, name);
    s.step(2);
    dlg* panel = g.first<dlg>();
    ASSERT_NE(panel, nullptr);
    const Box frame = box_of(*panel->bbox());
    for (const dlg_text* t : g.all<dlg_text>()) {
      const Box text = drawn(g, t->spr_text, t->x, t->y, t->image_xscale);
      EXPECT_TRUE(inside(text, frame)) << lang << " " << name << ": text " << text
                                       << " runs past its panel " << frame;
      for (const dlg_pic* p : g.all<dlg_pic>())
        EXPECT_FALSE(overlap(text, box_of(*p->bbox())))
            << lang << " " << name << ": text " << text << " covers the picture";
    }
    for (const dlg_btn* b : g.all<dlg_btn>()) {
      // A button without a label picture has nothing to measure.
      if (!g.images().exists(b->spr)) continue;
      const Box label = drawn(g, b->spr, b->x, b->y, b->label_scale);
      const Box button = box_of(*b->bbox());
      EXPECT_TRUE(inside(label, button))
          << lang << " " << name << ": label " << label << " runs past its button " << button;
    }
    panel->user_event(dlg::kClose);
    s.step(2);
  }
}

// The language code becomes the test's name suffix, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Languages, DialogFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hp::test
