#pragma once
// The shared interface text images (the global `spr_text`, slots 0 to 20), made from the string
// table at start-up and again after the language screen, so no dialog renders text.
namespace hp {

class Game;
class LocTable;

// Makes the slots in ascending order and centres every one.
void make_spr_text(Game& game, const LocTable& table);
// Switches the table to the language now current, releases every slot and makes them again.
void remake_spr_text(Game& game, LocTable& table);
// Releases every slot image.
void release_spr_text(Game& game);

}  // namespace hp
