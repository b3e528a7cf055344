# Builds the game's data directory from the text sources in assets/.
#
#   assets/sprites/NAME.svg      -> data/sprites/NAME.png   (+ NAME.json beside it when present:
#                                   {"frames": n, "xorigin": x, "yorigin": y} for a strip)
#   assets/background/NAME.svg   -> data/background/NAME.png
#   tools/make_logo.py           -> data/sprites/spr_logo.png + spr_logo.json (animated strip)
#   assets/skeletons/DIR/NAME.rig.json (+ the SVG it names, + its shared animations file)
#                                -> data/DIR/NAME.json + NAME.atlas.png + NAME.atlas.json (a
#                                   skeleton: every layer of the SVG rendered alone (at the
#                                   rig's "atlas_scale"), trimmed and packed by
#                                   tools/atlas/atlas_pack.cpp, the result loaded by the game's
#                                   loader in tools/atlas/skeleton_check.cpp, all driven by
#                                   tools/skeleton_build.py; the characters' animations are
#                                   checked against HP_CHARACTER_ANIMATIONS below)
#   assets/sound/NAME.sh         -> data/sound/NAME.ogg (an effect synthesised with sox)
#   assets/music/NAME.abc        -> data/sound/NAME.ogg (a seamless loop: abc2midi, fluidsynth)
#   assets/voice/lines.tsv       -> data/sound/en_NAME.ogg (each line spoken by flite)
#                                   and, for every other language of the table, its lines
#                                   spoken by espeak-ng into data/packs/CODE/NAME.ogg with
#                                   data/packs/manifest.json (Russian: data/voice/ru/NAME.ogg)
#                                   all listed in data/sound/sounds.json, which is then checked
#                                   against assets/sound/required.txt
#   assets/config/product.json   -> data/config/product.json (checked on the way)
#   assets/config/remote_config.json -> data/config/remote_config.json (the remote values the
#                                   game fetches by default, from its product settings)
#   DejaVuSans.ttf (fonts-dejavu-core) -> data/fonts/DejaVuSans.ttf (toasts and messages)
#   Noto Sans, Sans Arabic, Sans Devanagari, Sans Thai, regular and bold (fonts-noto-core)
#                                -> data/fonts/NotoSans*-{Regular,Bold}.ttf (the text renderer)
#   Noto Sans CJK SC (fonts-noto-cjk) cut to the characters of assets/strings/*.json by
#                                   tools/cjk_font.py -> data/fonts/NotoSansCJKsc-{Regular,Bold}.otf
#
# Every picture is drawn in the game at the size its SVG declares, in room units. Most are
# rendered at that size, one pixel a unit; the interface art (buttons, dialogs, the parental
# question, the small menu button, the flags) is rendered HP_UI_DENSITY times larger, the scale
# a wide phone (2400x1080) draws it at, with a NAME.json beside it that tells the game so, so
# that it stays sharp there. The scene pictures stay at one pixel a unit: at the phone's scale
# each would take three and a half times its memory.
# Each output is its own custom command, so an edit rebuilds only what it touches and ninja makes
# them side by side. New files in assets/ are picked up on the next build (the globs re-run);
# an edit of the voice table re-runs CMake, which rewrites the words only of the lines that
# changed, so only those are spoken again. Nothing here is committed.

set(HUEPALS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(HP_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
set(HP_TOOLS_DIR ${CMAKE_SOURCE_DIR}/tools)
set(HP_CONTENT_WORK_DIR ${CMAKE_BINARY_DIR}/content)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SOX sox REQUIRED)
find_program(FLITE flite REQUIRED)
find_program(ESPEAK_NG espeak-ng REQUIRED DOC "espeak-ng from the Debian package espeak-ng")
find_program(FFMPEG ffmpeg REQUIRED)
find_program(ABC2MIDI abc2midi REQUIRED)
find_program(FLUIDSYNTH fluidsynth REQUIRED)
find_program(BASH bash REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_file(HP_DEJAVU_SANS DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu
  NO_DEFAULT_PATH REQUIRED
  DOC "DejaVu Sans from the Debian package fonts-dejavu-core")
find_file(HP_SOUNDFONT FluidR3_GM.sf2
  PATHS /usr/share/sounds/sf2
  NO_DEFAULT_PATH REQUIRED
  DOC "The General MIDI soundfont from the Debian package fluid-soundfont-gm")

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

# Pixels a room unit of the interface art: a 2400x1080 display shows 1278 units across.
set(HP_UI_DENSITY 1.875)

# SVG_SOURCE -> PNG at HP_UI_DENSITY times the SVG's size, and META_OUT saying so; META_IN, when
# not empty, is the picture's own description (a strip's frames and origin), checked and kept.
function(hp_render_ui_svg svg png meta_in meta_out)
  file(RELATIVE_PATH rel ${HUEPALS_DATA_DIR} ${png})
  if(meta_in)
    set(meta_cmd ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/check_json.py sprite ${meta_in} ${meta_out}
                 --density ${HP_UI_DENSITY})
  else()
    set(meta_cmd ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/check_json.py density ${HP_UI_DENSITY}
                 ${meta_out})
  endif()
  add_custom_command(
    OUTPUT ${png} ${meta_out}
    COMMAND ${RSVG_CONVERT} --format=png --zoom=${HP_UI_DENSITY} --output=${png}.tmp ${svg}
    COMMAND ${CMAKE_COMMAND} -E rename ${png}.tmp ${png}
    COMMAND ${meta_cmd}
    DEPENDS ${svg} ${meta_in} ${HP_TOOLS_DIR}/check_json.py
    COMMENT "Drawing ${rel} for sharp screens"
    VERBATIM)
  set(HP_DATA_FILES ${HP_DATA_FILES} ${png} ${meta_out} PARENT_SCOPE)
endfunction()

# The interface art among the built-in sprites (the rest are scenes and game art).
set(HP_UI_SPRITE_PATTERN "^(spr_btn_.*|spr_dlg_btn|spr_g0_btnNext|spr_gear)$")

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
  set(meta "")
  if(EXISTS ${HP_ASSETS_DIR}/sprites/${name}.json)
    set(meta ${HP_ASSETS_DIR}/sprites/${name}.json)
  endif()
  if(name MATCHES "${HP_UI_SPRITE_PATTERN}")
    hp_render_ui_svg(${svg} ${HUEPALS_DATA_DIR}/sprites/${name}.png "${meta}"
      ${HUEPALS_DATA_DIR}/sprites/${name}.json)
    continue()
  endif()
  hp_render_svg(${svg} ${HUEPALS_DATA_DIR}/sprites/${name}.png)
  if(meta)
    hp_check_copy(sprite ${meta} ${HUEPALS_DATA_DIR}/sprites/${name}.json)
  endif()
endforeach()

# ---- skeletons: assets/skeletons/DIR/NAME.rig.json -> data/DIR/NAME.json + NAME.atlas.png ----
# Two small host tools do the pixel work and the final check; the rig names its other sources,
# read here so an edit of any of them rebuilds just that skeleton.
add_executable(hp_atlas_pack ${HP_TOOLS_DIR}/atlas/atlas_pack.cpp)
target_link_libraries(hp_atlas_pack PRIVATE PkgConfig::SDL2 nlohmann_json::nlohmann_json)
add_executable(hp_skeleton_check ${HP_TOOLS_DIR}/atlas/skeleton_check.cpp)
target_link_libraries(hp_skeleton_check PRIVATE hp_runtime)

# The animations every character must have: the games ask for them by name.
set(HP_CHARACTER_ANIMATIONS Appear1 Idle1 Idle2 Run1 Move1 Happy1 Attention1 No1 No2 Drink1)
list(JOIN HP_CHARACTER_ANIMATIONS "," HP_CHARACTER_ANIMATIONS_ARG)

set(HP_SKELETON_SOURCE_DIR ${HP_ASSETS_DIR}/skeletons)
file(GLOB_RECURSE HP_RIGS CONFIGURE_DEPENDS ${HP_SKELETON_SOURCE_DIR}/*.rig.json)
list(SORT HP_RIGS)
foreach(rig IN LISTS HP_RIGS)
  file(RELATIVE_PATH rel ${HP_SKELETON_SOURCE_DIR} ${rig})
  string(REGEX REPLACE "\\.rig\\.json$" "" rel ${rel})
  get_filename_component(rig_dir ${rig} DIRECTORY)
  get_filename_component(name ${rel} NAME)
  get_filename_component(out_dir ${HUEPALS_DATA_DIR}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${out_dir})

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rig})
  file(READ ${rig} rig_text)
  set(sources ${rig})
  foreach(member svg animations_file)
    string(JSON value ERROR_VARIABLE no_member GET "${rig_text}" ${member})
    if(NOT no_member)
      list(APPEND sources ${rig_dir}/${value})
    endif()
  endforeach()

  set(require "")
  if(name MATCHES "^spr_a_" AND rel MATCHES "^sprites/")
    set(require --require ${HP_CHARACTER_ANIMATIONS_ARG})
  endif()

  set(json ${HUEPALS_DATA_DIR}/${rel}.json)
  set(atlas ${HUEPALS_DATA_DIR}/${rel}.atlas.png)
  set(atlas_meta ${HUEPALS_DATA_DIR}/${rel}.atlas.json)
  add_custom_command(
    OUTPUT ${json} ${atlas} ${atlas_meta}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/skeleton_build.py
            --rig ${rig} --json ${json} --atlas ${atlas}
            --work ${HP_CONTENT_WORK_DIR}/skeletons/${rel}
            --rsvg ${RSVG_CONVERT} --pack $<TARGET_FILE:hp_atlas_pack>
            --check $<TARGET_FILE:hp_skeleton_check> ${require}
    DEPENDS ${sources} ${HP_TOOLS_DIR}/skeleton_build.py hp_atlas_pack hp_skeleton_check
    COMMENT "Building the skeleton ${rel}"
    VERBATIM)
  list(APPEND HP_DATA_FILES ${json} ${atlas} ${atlas_meta})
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

# ---- dialog art: assets/UI/dlg/NAME.svg -> data/UI/dlg/NAME.png, loaded by the dialogs ----
file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/UI/dlg)
file(GLOB HP_DIALOG_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/UI/dlg/*.svg)
foreach(svg IN LISTS HP_DIALOG_SVGS)
  get_filename_component(name ${svg} NAME_WE)
  hp_render_ui_svg(${svg} ${HUEPALS_DATA_DIR}/UI/dlg/${name}.png ""
    ${HUEPALS_DATA_DIR}/UI/dlg/${name}.json)
endforeach()

# ---- the parental question's art: assets/UI/NAME.svg -> data/UI/NAME.png (the top level only;
# assets/UI/dlg has its rule above) and assets/menu/NAME.svg -> data/menu/NAME.png ----
foreach(dir UI menu)
  file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/${dir})
  file(GLOB HP_${dir}_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/${dir}/*.svg)
  foreach(svg IN LISTS HP_${dir}_SVGS)
    get_filename_component(name ${svg} NAME_WE)
    hp_render_ui_svg(${svg} ${HUEPALS_DATA_DIR}/${dir}/${name}.png ""
      ${HUEPALS_DATA_DIR}/${dir}/${name}.json)
  endforeach()
endforeach()

# ---- language flags, loaded by the language button as lang/spr_lang_CODE.png ----
file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/lang)
file(GLOB HP_LANG_SVGS CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/lang/*.svg)
foreach(svg IN LISTS HP_LANG_SVGS)
  get_filename_component(name ${svg} NAME_WE)
  hp_render_ui_svg(${svg} ${HUEPALS_DATA_DIR}/lang/${name}.png ""
    ${HUEPALS_DATA_DIR}/lang/${name}.json)
  # Two looks made from each flag: grey, for a pack that cannot be fetched while offline, and a
  # flat white silhouette (tinted when drawn) for the glow round the suggested language. They
  # have the flag's pixels, so the same note of its density lies beside each.
  if(name MATCHES "^spr_lang_")
    foreach(look grey glow)
      if(look STREQUAL grey)
        set(filter format=ya8)
      else()
        set(filter format=rgba,lutrgb=r=255:g=255:b=255)
      endif()
      set(out ${HUEPALS_DATA_DIR}/lang/${name}_${look}.png)
      set(out_meta ${HUEPALS_DATA_DIR}/lang/${name}_${look}.json)
      add_custom_command(
        OUTPUT ${out} ${out_meta}
        COMMAND ${FFMPEG} -loglevel error -y -i ${HUEPALS_DATA_DIR}/lang/${name}.png
                -vf ${filter} ${out}.tmp.png
        COMMAND ${CMAKE_COMMAND} -E rename ${out}.tmp.png ${out}
        COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/check_json.py density ${HP_UI_DENSITY}
                ${out_meta}
        DEPENDS ${HUEPALS_DATA_DIR}/lang/${name}.png ${HP_TOOLS_DIR}/check_json.py
        COMMENT "Making lang/${name}_${look}.png"
        VERBATIM)
      list(APPEND HP_DATA_FILES ${out} ${out_meta})
    endforeach()
  endif()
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

set(HP_SOUND_ENTRIES ${HP_SOUND_RECIPES})

# ---- music: tunes in ABC, rendered into loops ----
file(GLOB HP_MUSIC_TUNES CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/music/*.abc)
foreach(abc IN LISTS HP_MUSIC_TUNES)
  get_filename_component(name ${abc} NAME_WE)
  set(ogg ${HUEPALS_DATA_DIR}/sound/${name}.ogg)
  set(work ${HP_CONTENT_WORK_DIR}/music/${name})
  add_custom_command(
    OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/render_music.py
            --abc ${abc} --out ${ogg} --work ${work} --lufs -20 --soundfont ${HP_SOUNDFONT}
            --abc2midi ${ABC2MIDI} --fluidsynth ${FLUIDSYNTH} --sox ${SOX} --ffmpeg ${FFMPEG}
    DEPENDS ${abc} ${HP_TOOLS_DIR}/render_music.py
    COMMENT "Playing music/${name}.abc into sound/${name}.ogg"
    VERBATIM)
  list(APPEND HP_SOUND_FILES ${ogg})
  list(APPEND HP_SOUND_ENTRIES ${name}=music)
endforeach()

# ---- English voice lines: one table of words, each line spoken by flite ----
set(HP_VOICE_TABLE ${HP_ASSETS_DIR}/voice/lines.tsv)
set(HP_VOICE_DELIVERY ${HP_ASSETS_DIR}/voice/delivery.json)
set(HP_VOICE_TEXT_DIR ${HP_CONTENT_WORK_DIR}/voice/text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${HP_VOICE_TABLE} ${HP_TOOLS_DIR}/voice_lines.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/voice_lines.py
          --table ${HP_VOICE_TABLE} --out-dir ${HP_VOICE_TEXT_DIR}
  OUTPUT_VARIABLE HP_VOICE_LINES
  ERROR_VARIABLE hp_voice_error
  RESULT_VARIABLE hp_voice_result)
if(NOT hp_voice_result EQUAL 0)
  message(FATAL_ERROR "The voice table could not be read:\n${hp_voice_error}")
endif()
foreach(line IN LISTS HP_VOICE_LINES)
  set(asset en_${line})
  set(ogg ${HUEPALS_DATA_DIR}/sound/${asset}.ogg)
  add_custom_command(
    OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${HP_CONTENT_WORK_DIR}/voice/${asset}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/speak_line.py
            --text-file ${HP_VOICE_TEXT_DIR}/${line}.txt --delivery ${HP_VOICE_DELIVERY}
            --out ${ogg} --work ${HP_CONTENT_WORK_DIR}/voice/${asset}
            --flite ${FLITE} --sox ${SOX} --ffmpeg ${FFMPEG}
    DEPENDS ${HP_VOICE_TEXT_DIR}/${line}.txt ${HP_VOICE_DELIVERY} ${HP_TOOLS_DIR}/speak_line.py
    COMMENT "Speaking sound/${asset}.ogg"
    VERBATIM)
  list(APPEND HP_SOUND_FILES ${ogg})
  list(APPEND HP_SOUND_ENTRIES ${asset}=voice)
endforeach()

# ---- the catalogue, and the check that nothing the game asks for is missing ----
set(HP_SOUND_CATALOGUE ${HUEPALS_DATA_DIR}/sound/sounds.json)
add_custom_command(
  OUTPUT ${HP_SOUND_CATALOGUE}
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/sound_catalogue.py
          --data ${HUEPALS_DATA_DIR} --out ${HP_SOUND_CATALOGUE} --sox ${SOX}
          ${HP_SOUND_ENTRIES}
  DEPENDS ${HP_SOUND_FILES} ${HP_SOUND_RECIPES} ${HP_TOOLS_DIR}/sound_catalogue.py
  COMMENT "Listing the sounds in sound/sounds.json"
  VERBATIM)

set(HP_SOUND_REQUIRED ${HP_ASSETS_DIR}/sound/required.txt)
set(HP_SOUND_CHECKED ${HP_CONTENT_WORK_DIR}/sounds.checked)
add_custom_command(
  OUTPUT ${HP_SOUND_CHECKED}
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/check_sounds.py
          --catalogue ${HP_SOUND_CATALOGUE} --required ${HP_SOUND_REQUIRED}
          --stamp ${HP_SOUND_CHECKED}
  DEPENDS ${HP_SOUND_CATALOGUE} ${HP_SOUND_REQUIRED} ${HP_TOOLS_DIR}/check_sounds.py
  COMMENT "Checking that every sound the game asks for is there"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_SOUND_FILES} ${HP_SOUND_CATALOGUE} ${HP_SOUND_CHECKED})

# The measured figures of every sound and every language pack's lines
# (`cmake --build . --target sound_report`), and, among the tests, the same measures held to the
# game's sound rules (peaks, loudness, silence at the ends, seamless loops), with every language
# of the voice table in its pack, whole and as its manifest says.
set(HP_SOUND_LOOPS --loop snd_g3_transporter --loop snd_gc_shape_walk)
add_custom_target(sound_report
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/sound_report.py --data ${HUEPALS_DATA_DIR}
          ${HP_SOUND_LOOPS} --sox ${SOX} --ffmpeg ${FFMPEG}
  DEPENDS ${HP_SOUND_CATALOGUE}
  VERBATIM)
# What a speech recogniser hears in the English lines (`--target voice_hearing`): pocketsphinx
# with its US English model, the only one Debian has for the game's languages.
find_program(POCKETSPHINX pocketsphinx_continuous
  DOC "pocketsphinx_continuous from the Debian packages pocketsphinx and pocketsphinx-en-us")
if(POCKETSPHINX)
  add_custom_target(voice_hearing
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/hear_lines.py --data ${HUEPALS_DATA_DIR}
            --table ${HP_VOICE_TABLE} --pocketsphinx ${POCKETSPHINX} --sox ${SOX} --jobs 4
    DEPENDS ${HP_SOUND_CATALOGUE}
    VERBATIM)
endif()
if(HUEPALS_TESTS)
  add_test(NAME sound_content
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/sound_report.py --data ${HUEPALS_DATA_DIR}
            ${HP_SOUND_LOOPS} --check --table ${HP_VOICE_TABLE} --jobs 4
            --sox ${SOX} --ffmpeg ${FFMPEG})
  # The voice tools themselves: the table's faults, the speaking cache and checks, the packs.
  add_test(NAME voice_tools
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/voice_tools_test.py
            ${HP_TOOLS_DIR} --espeak ${ESPEAK_NG} --sox ${SOX} --ffmpeg ${FFMPEG})
endif()

# ---- fonts and product settings ----
# A font file copied as it is into data/fonts/.
function(hp_copy_font src)
  get_filename_component(name ${src} NAME)
  set(out ${HUEPALS_DATA_DIR}/fonts/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying fonts/${name}"
    VERBATIM)
  set(HP_DATA_FILES ${HP_DATA_FILES} ${out} PARENT_SCOPE)
endfunction()

hp_copy_font(${HP_DEJAVU_SANS})

# The text renderer's fonts: one family a script, each in a regular and a bold weight.
foreach(family NotoSans NotoSansArabic NotoSansDevanagari NotoSansThai)
  foreach(weight Regular Bold)
    find_file(HP_FONT_${family}_${weight} ${family}-${weight}.ttf
      PATHS /usr/share/fonts/truetype/noto
      NO_DEFAULT_PATH REQUIRED
      DOC "${family} ${weight} from the Debian package fonts-noto-core")
    hp_copy_font(${HP_FONT_${family}_${weight}})
  endforeach()
endforeach()

# Chinese: the SC face (number 2) of the Noto Sans CJK collections, cut down to what the string
# tables need, made again whenever a table changes.
find_program(PYFTSUBSET pyftsubset REQUIRED DOC "pyftsubset from the Debian package fonttools")
file(GLOB HP_STRING_TABLES CONFIGURE_DEPENDS ${HP_ASSETS_DIR}/strings/*.json)
foreach(weight Regular Bold)
  find_file(HP_FONT_CJK_${weight} NotoSansCJK-${weight}.ttc
    PATHS /usr/share/fonts/opentype/noto
    NO_DEFAULT_PATH REQUIRED
    DOC "Noto Sans CJK ${weight} from the Debian package fonts-noto-cjk")
  set(out ${HUEPALS_DATA_DIR}/fonts/NotoSansCJKsc-${weight}.otf)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/cjk_font.py --pyftsubset ${PYFTSUBSET}
            --font ${HP_FONT_CJK_${weight}} --font-number 2 --out ${out} ${HP_STRING_TABLES}
    DEPENDS ${HP_FONT_CJK_${weight}} ${HP_STRING_TABLES} ${HP_TOOLS_DIR}/cjk_font.py
    COMMENT "Cutting fonts/NotoSansCJKsc-${weight}.otf to the characters of the strings"
    VERBATIM)
  list(APPEND HP_DATA_FILES ${out})
endforeach()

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

# ---- the interface string table (language/loc_table.h reads it, and tells its shape) ----
file(MAKE_DIRECTORY ${HUEPALS_DATA_DIR}/strings)
set(HP_STRINGS_OUT ${HUEPALS_DATA_DIR}/strings/strings.json)
add_custom_command(
  OUTPUT ${HP_STRINGS_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${HP_ASSETS_DIR}/strings/strings.json ${HP_STRINGS_OUT}
  DEPENDS ${HP_ASSETS_DIR}/strings/strings.json
  COMMENT "Copying strings/strings.json"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_STRINGS_OUT})

# ---- language packs: every language of the voice table but English spoken by espeak-ng
# (tools/speak_pack.py, one command a language, each line kept in a cache keyed by its words and
# voice so only changed lines are spoken again), then gathered into the default pack source
# (data/packs, with its manifest) and the built-in packs (data/voice: Russian) by
# tools/make_packs.py ----
set(HP_VOICE_VOICES ${HP_ASSETS_DIR}/voice/voices.json)
set(HP_SPOKEN_DIR ${HP_CONTENT_WORK_DIR}/spoken)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/voice_lines.py
          --table ${HP_VOICE_TABLE} --languages
  OUTPUT_VARIABLE HP_VOICE_LANGUAGES
  ERROR_VARIABLE hp_voice_error
  RESULT_VARIABLE hp_voice_result)
if(NOT hp_voice_result EQUAL 0)
  message(FATAL_ERROR "The voice table could not be read:\n${hp_voice_error}")
endif()
set(HP_SPOKEN_LISTS "")
foreach(lang IN LISTS HP_VOICE_LANGUAGES)
  set(list_file ${HP_SPOKEN_DIR}/${lang}.json)
  add_custom_command(
    OUTPUT ${list_file}
    COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/speak_pack.py
            --table ${HP_VOICE_TABLE} --voices ${HP_VOICE_VOICES} --lang ${lang}
            --out-dir ${HP_SPOKEN_DIR}/${lang} --cache ${HP_CONTENT_WORK_DIR}/voice_cache
            --list ${list_file} --espeak ${ESPEAK_NG} --sox ${SOX} --ffmpeg ${FFMPEG}
    DEPENDS ${HP_VOICE_TABLE} ${HP_VOICE_VOICES} ${HP_TOOLS_DIR}/speak_pack.py
            ${HP_TOOLS_DIR}/voice_lines.py
    COMMENT "Speaking the voice lines of '${lang}'"
    VERBATIM)
  list(APPEND HP_SPOKEN_LISTS ${list_file})
endforeach()

set(HP_PACK_MANIFEST ${HUEPALS_DATA_DIR}/packs/manifest.json)
add_custom_command(
  OUTPUT ${HP_PACK_MANIFEST}
  COMMAND ${Python3_EXECUTABLE} ${HP_TOOLS_DIR}/make_packs.py
          --spoken ${HP_SPOKEN_DIR} --table ${HP_VOICE_TABLE} --voices ${HP_VOICE_VOICES}
          --strings ${HP_ASSETS_DIR}/strings/strings.json
          --source-out ${HUEPALS_DATA_DIR}/packs --builtin-out ${HUEPALS_DATA_DIR}/voice
          --builtin ru
  DEPENDS ${HP_SPOKEN_LISTS} ${HP_VOICE_TABLE} ${HP_VOICE_VOICES}
          ${HP_ASSETS_DIR}/strings/strings.json ${HP_TOOLS_DIR}/make_packs.py
          ${HP_TOOLS_DIR}/voice_lines.py
  COMMENT "Making the language packs"
  VERBATIM)
list(APPEND HP_DATA_FILES ${HP_PACK_MANIFEST})

add_custom_target(game_data ALL DEPENDS ${HP_DATA_FILES})
