#pragma once
// How the age gate's year list moves: rows 80 pixels apart, a scroll offset held within its
// bounds, and a glide that slows by 2 pixels a frame. A glide started at speed 2T lasts T
// frames and covers T * (|T| - 1) pixels, so choosing T (and nudging the offset by what is left)
// makes every glide end exactly on a row. Pure functions, so the rules can be tested alone.
namespace hp::age_list {

inline constexpr double kSpace = 80;     // row height
inline constexpr double kMaxSpeed = 90;  // a flick's speed limit, pixels a frame
inline constexpr double kDecel = 2;      // pixels a frame, every frame

struct Motion {
  double offset = 0;      // scroll position in pixels; the row at the centre is offset / 80 rounded
  double speed = 0;       // pixels a frame, positive scrolling toward later rows
  double lo = 0, hi = 0;  // the offset's bounds: 0 and the last row * 80
};

// The row at the centre.
int centre_row(double offset);
// Pixels covered by a glide of `frames` frames (negative frames glide backwards).
double glide_distance(int frames);
// One frame: the speed slows by 2 (stopping rather than turning round), the offset moves by it
// and stays within bounds; on reaching a bound the speed becomes 1 its way, so it stops next.
void step(Motion& m);
// The frames of a glide after a drag released at `speed`: limited to 90 either way, halved and
// cut toward zero; 0 when that glide would end on the row already at the centre.
int flick_frames(double speed, double offset);
// The frames of a glide after a tap `distance` pixels from the centre (positive: below it): the
// distance in whole rows (a half row away from the centre), then the first frame count whose
// glide covers at least that.
int tap_frames(double distance);
// Snapping: changes the planned frames one at a time while that brings the resting point nearer
// a row (shorter when it would overshoot, longer when it would stop short; from 0 it glides
// back to the nearest row), then moves the offset by what is left and sets the speed to 2T.
void settle(Motion& m, int frames);

}  // namespace hp::age_list
