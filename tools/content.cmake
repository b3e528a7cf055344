# Builds the game's data directory from assets/ (filled in by the content pipeline).
set(HUEPALS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
add_custom_target(game_data ALL)
