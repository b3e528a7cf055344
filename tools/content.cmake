# Builds the game's data directory from the text sources in assets/.
#
#   assets/sprites/NAME.svg      -> data/sprites/NAME.png   (+ NAME.json beside it when present:
#                                   {"frames": n, "xorigin": x, "yorigin": y} for a strip)
#   assets/background/NAME.svg   -> data/background/NAME.png
#   tools/make_logo.py           -> data/sprites/spr_logo.png + spr_logo.json (animated strip)
#   assets/sound/NAME.sh         -> data/sound/NAME.ogg, all listed in data/sound/sounds.json
#   assets/config/product.json   -> data/config/product.json (checked on the way)
#   assets/config/remote_config.json -> data/config/remote_config.json (the remote values the
#                                   game fetches by default, from its product settings)
#   DejaVuSans.ttf (fonts-dejavu-core) -> data/fonts/DejaVuSans.ttf
#
# Every picture is rendered at the size its SVG declares, which is the size the game draws it.
# Each output is its own custom command, so an edit rebuilds only what it touches. New files
# in assets/ are picked up on the next build (the globs re-run). Nothing here is committed.

set(HUEPALS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(HP_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
set(HP_TOOLS_DIR ${CMAKE_SOURCE_DIR}/tools)
set(HP_CONTENT_WORK_DIR ${CMAKE_BINARY_DIR}/content)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SOX sox REQUIRED)
find_program(BASH bash REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_file(HP_DEJAVU_SANS DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu
  NO_DEFAULT_PATH REQUIRED
  DOC "DejaVu Sans from the Debian package fonts-dejavu-core")

foreach(dir sprites background sound fonts config)
  file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/${dir})
endforeach()
file(MAKE_DIRECTORY ${HP_CONTENT_WORK_DIR})

set(HP_DATA_FILES "")

# SVG_SOURCE -> PNG at the SVG's own size.
function(hp_render_svg svg png)
  file(RELATIVE_PATH rel ${HUEPALS_DATA_DIR} ${png})
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --format=png --output=${png}.tmp ${svg}
    COMMAND ${CMAKE_COMMAND} -E rename ${png}.tmp ${png}
    DEPENDS ${svg}
    COMMENT "Drawing ${rel}"
    VERBATIM)
  set(HP_DATA_FILES ${HP_DATA_FILES} ${png} PARENT_SCOPE)
endfunction()

# A checked copy of a content JSON file (kind: sprite or settings, see tools/check_json.py).
function(hp_check_copy kind src dst)
  file(RELATIVE_PATH rel ${HUEPALS_DATA_DIR} ${dst})
  add_custom_command(
    OUTPUT ${dst}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/check_json.py ${kind} ${src} ${dst}
    DEPENDS ${src} ${HP_TOOLS_DIR}/check_json.py
    COMMENT "Checking ${rel}"
    VERBATIM)
  set(HP_DATA_FILES ${HP_DATA_FILES} ${dst} PARENT_SCOPE)
endfunction()

# ---- built-in sprites ----
file(GLOB HP_SPRITE_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/sprites/*.svg)
foreach(svg IN LISTS HP_SPRITE_SVGS)
  get_filename_component(name ${svg} NAME_WE)
  hp_render_svg(${svg} ${HUEPALS_DATA_DIR}/sprites/${name}.png)
  if(EXISTS ${HP_ASSETS_DIR}/sprites/${name}.json)
    hp_check_copy(sprite ${HP_ASSETS_DIR}/sprites/${name}.json
      ${HUEPALS_DATA_DIR}/sprites/${name}.json)
  endif()
endforeach()

# ---- the animated logo: a generated strip of frames ----
set(HP_LOGO_SVG ${HP_CONTENT_WORK_DIR}/spr_logo.svg)
set(HP_LOGO_JSON ${HUEPALS_DATA_DIR}/sprites/spr_logo.json)
add_custom_command(
  OUTPUT ${HP_LOGO_SVG} ${HP_LOGO_JSON}
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/make_logo.py
          --svg ${HP_LOGO_SVG} --json ${HP_LOGO_JSON}
  DEPENDS ${HP_TOOLS_DIR}/make_logo.py
  COMMENT "Animating the logo"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_LOGO_JSON})
hp_render_svg(${HP_LOGO_SVG} ${HUEPALS_DATA_DIR}/sprites/spr_logo.png)

# ---- backgrounds loaded from files ----
file(GLOB HP_BACKGROUND_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/background/*.svg)
foreach(svg IN LISTS HP_BACKGROUND_SVGS)
  get_filename_component(name ${svg} NAME_WE)
  hp_render_svg(${svg} ${HUEPALS_DATA_DIR}/background/${name}.png)
endforeach()

# ---- language flags, loaded by the language button as lang/spr_lang_CODE.png ----
file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/lang)
file(GLOB HP_LANG_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/lang/*.svg)
foreach(svg IN LISTS HP_LANG_SVGS)
  get_filename_component(name ${svg} NAME_WE)
  hp_render_svg(${svg} ${HUEPALS_DATA_DIR}/lang/${name}.png)
endforeach()

# ---- synthesised sounds and their catalogue ----
file(GLOB HP_SOUND_RECIPES CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/sound/*.sh)
set(HP_SOUND_FILES "")
foreach(recipe IN LISTS HP_SOUND_RECIPES)
  get_filename_component(name ${recipe} NAME_WE)
  set(ogg ${HUEPALS_DATA_DIR}/sound/${name}.ogg)
  set(work ${HP_CONTENT_WORK_DIR}/sound/${name})
  add_custom_command(
    OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${CMAKE_COMMAND} -E chdir ${work}
            ${CMAKE_COMMAND} -E env SOX=${SOX} HP_SOUND_LIB=${HP_TOOLS_DIR}/sound_lib.sh
            ${BASH} ${recipe} ${ogg}.tmp.ogg
    COMMAND ${CMAKE_COMMAND} -E rename ${ogg}.tmp.ogg ${ogg}
    DEPENDS ${recipe} ${HP_TOOLS_DIR}/sound_lib.sh
    COMMENT "Synthesising sound/${name}.ogg"
    VERBATIM)
  list(APPEND HP_SOUND_FILES ${ogg})
endforeach()

set(HP_SOUND_CATALOGUE ${HUEPALS_DATA_DIR}/sound/sounds.json)
add_custom_command(
  OUTPUT ${HP_SOUND_CATALOGUE}
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/sound_catalogue.py
          --data ${HUEPALS_DATA_DIR} --out ${HP_SOUND_CATALOGUE} --sox ${SOX}
          ${HP_SOUND_RECIPES}
  DEPENDS ${HP_SOUND_FILES} ${HP_SOUND_RECIPES} ${HP_TOOLS_DIR}/sound_catalogue.py
  COMMENT "Listing the sounds in sound/sounds.json"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_SOUND_FILES} ${HP_SOUND_CATALOGUE})

# ---- fonts and product settings ----
set(HP_FONT_OUT ${HUEPALS_DATA_DIR}/fonts/DejaVuSans.ttf)
add_custom_command(
  OUTPUT ${HP_FONT_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${HP_DEJAVU_SANS} ${HP_FONT_OUT}
  DEPENDS ${HP_DEJAVU_SANS}
  COMMENT "Copying fonts/DejaVuSans.ttf"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_FONT_OUT})

hp_check_copy(settings ${HP_ASSETS_DIR}/config/product.json
  ${HUEPALS_DATA_DIR}/config/product.json)

set(HP_REMOTE_CONFIG_OUT ${HUEPALS_DATA_DIR}/config/remote_config.json)
add_custom_command(
  OUTPUT ${HP_REMOTE_CONFIG_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${HP_ASSETS_DIR}/config/remote_config.json
          ${HP_REMOTE_CONFIG_OUT}
  DEPENDS ${HP_ASSETS_DIR}/config/remote_config.json
  COMMENT "Copying config/remote_config.json"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_REMOTE_CONFIG_OUT})

add_custom_target(game_data ALL DEPENDS ${HP_DATA_FILES})
