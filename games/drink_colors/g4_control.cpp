/*
 * Runs the drink-the-colours game as a loop of timers and user events. A new set makes the
 * glasses, finds free places for the shapes and arms the timer that calls the first one; from then
 * on the shapes arm that same timer when they have run off or walked home, and each call either
 * picks the next asker or closes the set. Glasses and shapes look this controller up by type and
 * write its alarms and wrong count directly, so the timing of the hint is state shared between the
 * three.
 */
#include "games/drink_colors/g4_control.h"

#include "ads/adsZone.h"
#include "audio/sound.h"
#include "audio/voice.h"
#include "core/game.h"
#include "core/routines.h"
#include "core/saved_state.h"
#include "core/screen_flow.h"
#include "games/drink_colors/g4_juice.h"
#include "games/drink_colors/g4_penekZone.h"
#include "games/drink_colors/g4_shape.h"
#include "games/drink_colors/g4_shapePlacer.h"
#include "games/kit/random_layout.h"
#include "games/kit/turns.h"
#include "games/palette.h"
#include "services/analytics.h"
#include "ui/btn.h"

namespace hp {

namespace {
constexpr double kRoomWidth = 1024;
constexpr double kPlacerGrowth = 1.3;  // a placeholder is the shape's footprint and some room
constexpr double kRedrawLeft = 178;    // redraws keep clear of the back button's column
constexpr const char* kLayoutError =
    "ERROR!! Shapes completly not fit in to the room space! Closing game!";
}  // namespace

void g4_control::on_create() {
  Game& g = game<Game>();
  // new_set reads one entry per glass, so kTaughtColors must be at least kGlasses.
  d_colors = irandom_arr(g.random(), 0, kTaughtColors - 1, kTaughtColors);
  prev_shape = {};
  prev_color = -1;
  alarm[kSayInstruction] = 2;
}

void g4_control::on_room_start() {
  Entity::on_room_start();
  // The hint timer is never armed here: the wanted glass raises the hint itself when it hops.
  game<Game>().g.help = 0;
}

void g4_control::on_timer(int n) {
  Game& g = game<Game>();
  switch (n) {
    case kSayInstruction:
      // The first set comes when the instruction has been said (at once without sound).
      sndPlay(g, "en_g4_colorize", false, 0, this, kNewSet);
      break;
    case kCallNextTarget:
      dlog(g, "Shape move in");
      for (g4_juice* j : g.all<g4_juice>()) j->show = true;
      user_event(kNextTarget);
      break;
    case kHopWantedGlass:
      hop_the_wanted_glass();
      break;
    default:
      break;
  }
}

void g4_control::on_user(int n) {
  switch (n) {
    case kNewSet:
      new_set();
      break;
    case kPlacePlaceholders:
      place_placeholders();
      break;
    case kNextTarget:
      next_target();
      break;
    case kRestartHint:
      restart_hint();
      break;
    default:
      break;
  }
}

void g4_control::new_set() {
  Game& g = game<Game>();
  // The row must stand before the placeholders are laid out, because their places are tested
  // against it. The glasses' centres run from 46 to 46 + 93 * 10 = 976.
  for (int i = 0; i < kGlasses; ++i) {
    auto* j = create_entity<g4_juice>(g, kGlassX0 + kGlassStep * i, drink_y);
    j->fill_with(static_cast<int>(d_colors[static_cast<size_t>(i)]));
  }
  for (int i = 0; i < shapesCount; ++i) {
    auto* p = create_entity<g4_shapePlacer>(g, kOutOfTheWay, kOutOfTheWay);
    p->image_xscale = p->image_yscale = shapeSize * kPlacerGrowth;
  }
  // After a failed layout no shape is made and no timer is armed, so the round stops here.
  if (!place_placeholders()) return;
  for (g4_shapePlacer* p : g.all<g4_shapePlacer>()) {
    auto* s = create_entity<g4_shape>(g, p->x, p->y);
    s->shape = static_cast<int>(g.random().irandom(kShapeCount - 1));
    // The set-up picks the sprite from the shape index, so the index comes first; it also applies
    // its own scale, so the real one is set afterwards.
    s->user_event(g4_shape::kSetUp);
    s->bgScale = shapeSize;
    s->fgScale = shapeSizeB;
    s->image_xscale = s->image_yscale = s->scale_for(shapeSize);
    p->destroy();
  }
  snd(g, "snd_gc_shape_appears", 2, false);
  alarm[kCallNextTarget] = kShowGlasses;
}

bool g4_control::place_placeholders() {
  Game& g = game<Game>();
  std::vector<Entity*> pieces;
  for (g4_shapePlacer* p : g.all<g4_shapePlacer>()) pieces.push_back(p);
  // Centres stay half the piece plus 2 units inside the view. For a piece 100 wide, x runs from 52
  // to 972, and from 228 to 972 on a redraw.
  const LayoutRule rule{
      [&g](const Entity&, double w, double h) {
        const DrawRange y{g.g.view_y + h / 2 + 2, g.g.view_y + g.g.game_height - h / 2 - 2};
        return LayoutRanges{{w / 2 + 2, kRoomWidth - w / 2 - 2},
                            y,
                            DrawRange{w / 2 + kRedrawLeft, kRoomWidth - w / 2 - 2}};
      },
      [&g](const Entity& p) {
        return overlaps_any<g4_shapePlacer>(g, p) || overlaps_any<adsZone>(g, p) ||
               overlaps_any<g4_penekZone>(g, p) || overlaps_any<g4_juice>(g, p) ||
               overlaps_any<btn>(g, p);
      },
      kLayoutError};
  return lay_out(g, pieces, rule, rel_cnt, nes);
}

g4_shape* g4_control::target_shape() const {
  for (g4_shape* s : world().all<g4_shape>())
    if (s->target) return s;
  return nullptr;
}

void g4_control::next_target() {
  Game& g = game<Game>();
  randomize(g);
  std::vector<g4_shape*> left;
  for (g4_shape* s : g.all<g4_shape>())
    if (!s->coloured) left.push_back(s);
  if (left.empty()) {
    finish_set();
    return;
  }
  choose_target(left);
}

void g4_control::choose_target(const std::vector<g4_shape*>& left) {
  Game& g = game<Game>();
  Random& r = g.random();
  const auto pick = [&] { return left[static_cast<size_t>(r.irandom(int64_t(left.size()) - 1))]; };
  g4_shape* s = pick();
  // With two or more left at least one differs from the previous shape, so the redraw can end; a
  // single one left may be asked twice running.
  if (left.size() > 1)
    while (s->ref() == prev_shape) s = pick();
  prev_shape = s->ref();

  std::vector<int> colours;
  for (const g4_juice* j : g.all<g4_juice>())
    if (j->stand && j->color != prev_color) colours.push_back(j->color);
  // Six shapes use up at most five of the eleven glasses before the last is asked, so there is
  // always a choice; should the row ever run short, any glass still there will do.
  if (colours.empty())
    for (const g4_juice* j : g.all<g4_juice>()) colours.push_back(j->color);
  if (colours.empty()) return;
  s->color = colours[static_cast<size_t>(r.irandom(int64_t(colours.size()) - 1))];
  prev_color = s->color;
  s->target = true;
  // The shape reads its final colours from `color`, so that must be set before this event.
  s->user_event(g4_shape::kTakeColour);
  s->walk_in(kStageX, kStageY);
}

void g4_control::restart_hint() {
  // wrCount goes back to 0 only with a right glass, so after the third wrong one the short wait
  // stays until then.
  alarm[kHopWantedGlass] = wrCount > 2 ? kHintAfterWrongs : kHintRearm;
}

void g4_control::hop_the_wanted_glass() {
  const g4_shape* s = target_shape();
  // Between a refusal and the next call no shape is the target, and then nothing hops.
  if (!s) return;
  for (g4_juice* j : world().all<g4_juice>())
    if (j->color == s->color) j->user_event(g4_juice::kHop);
}

void g4_control::finish_set() {
  Game& g = game<Game>();
  switch (learning_step(g, playCnt, kLearningSets)) {
    case Sequence::MovedOn:
      complete_the_game();
      return;
    case Sequence::Stay:
      break;
    case Sequence::Off:
      count_turn_and_offer(g, playCnt, kOfferEvery, Counting::WhileAdsOn);
      break;
  }
  // A full set uses six of the eleven glasses; the other five go before a new row takes the same
  // places. The shapes have already destroyed themselves after running off.
  for (g4_juice* j : g.all<g4_juice>()) j->destroy();
  d_colors = irandom_arr(g.random(), 0, kTaughtColors - 1, kTaughtColors);
  prev_shape = {};
  prev_color = -1;
  user_event(kNewSet);
}

void g4_control::complete_the_game() {
  // The whole learning sequence has been played through: marked once, for good.
  Game& g = game<Game>();
  // The saved flag guards the event too, so playing the sequence again does not send it a second
  // time.
  if (g.g.game_complete) return;
  g.g.setting["game_complete"] = 1;
  save_map(g, g.g.setting, kSettingFile);
  g.g.game_complete = 1;
  send_event(g, "End");
}

void g4_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, shapesCount, drink_y, d_colors, shapeSize, shapeSizeB, rel_cnt, nes, prev_color,
            playCnt, wrCount);
  HP_FIELDS_AS(f, field_ref, prev_shape);
}

}  // namespace hp
