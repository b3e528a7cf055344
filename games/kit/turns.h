#pragma once
// What happens between two turns of a game (a truck, a set, a box): the offer of an
// interstitial and the step of the learning sequence to the next game.
//
// Offer: with ads on, and only when the ad placement says both that the spacing since the last
// interstitial has passed (`time_inter`) and that one is loaded (`int_load`), the level-complete
// screen is laid over the game with `inter_only`, so it only carries the interstitial and the
// game goes on underneath with its next turn. There is no later retry for a missed offer.
//
// Counting: each game keeps its own counter of finished turns. Some count every turn (Counting::
// Always), others only while ads are on (Counting::WhileAdsOn); the offer comes when the counter
// is a multiple of the game's spacing.
//
// Learning sequence: while `learn` is set, a game counts its turns and, after its fixed number,
// hands over to the next game (a push, cached images freed); no game offers an interstitial then.
#include "core/game.h"

namespace hp {

class win_end;

// Whether an interstitial could be shown now: ads on, spacing passed and one loaded.
bool interstitial_ready(Game& game);

// Lays the level-complete screen with `inter_only` over the game when an interstitial is ready;
// the screen, or null when none was offered.
win_end* offer_interstitial(Game& game);

enum class Counting { Always, WhileAdsOn };

// Counts a finished turn by the game's rule and offers an interstitial on every `every`-th.
win_end* count_turn_and_offer(Game& game, double& count, int every, Counting counting);

enum class Sequence {
  Off,      // not in the learning sequence: the game goes on by its own rules
  Stay,     // in the sequence, more turns to play here
  MovedOn,  // the last turn here: the next game is on its way, do nothing more
};

// In the learning sequence counts a finished turn and, once `turns` are done, goes to `next`.
Sequence learning_step(Game& game, double& count, int turns, RoomId next);
// The same towards the next screen of the current screen's row in the table of game screens.
Sequence learning_step(Game& game, double& count, int turns);
// For a game that counts its turns itself (always, not only in the sequence): once `done` turns
// are finished in the sequence, goes to the next screen of the current screen's row.
Sequence learning_step_done(Game& game, double done, int turns);

}  // namespace hp
