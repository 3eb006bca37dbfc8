# Generated media of the pack: narration (espeak-ng), music (sox) and videos (ffmpeg).
# One command per file, each depending only on what it is made from, so a changed text
# re-speaks only its own tale. Every tool runs with fixed seeds and without timestamps.
set(LF_TALES Alice BeautyAndTheBeast Bremenskie IvanKing Kolobok Koza Masha RedHat Repka
    Shelkynchik)
set(LF_MEDIA_WORK ${LF_PACK_WORK}/media)
file(MAKE_DIRECTORY ${LF_MEDIA_WORK})
set(LF_MEDIA_DIR ${CMAKE_CURRENT_LIST_DIR})

find_program(LF_SOX sox)
find_program(LF_FFMPEG ffmpeg)
find_program(LF_RSVG rsvg-convert)
pkg_check_modules(LF_ESPEAK IMPORTED_TARGET espeak-ng)

# The narrator: a small program on the espeak-ng library.
# The text rules are compiled once for the narrator and the unit tests, which need no espeak-ng.
add_library(lf_narration_text OBJECT ${LF_MEDIA_DIR}/NarrationText.cpp)
target_include_directories(lf_narration_text PUBLIC ${CMAKE_SOURCE_DIR})
if(LF_ESPEAK_FOUND AND NOT LANTERNFOLK_PACK_FROM)
  add_executable(lf_narrate ${LF_MEDIA_DIR}/narrate.cpp ${LF_MEDIA_DIR}/Narrator.cpp)
  target_link_libraries(lf_narrate PRIVATE lf_narration_text PkgConfig::LF_ESPEAK fmt::fmt)
endif()
if(TARGET lanternfolk_tests)
  target_link_libraries(lanternfolk_tests PRIVATE lf_narration_text)
endif()

# The command that makes a file with `tool`, or one that fails naming the missing tool.
macro(_lf_media_tool out found tool package)
  if(${found})
    set(${out} ${ARGN})
  else()
    lf_pack_missing_tool_command(${out} ${tool} ${package})
  endif()
endmacro()

# Sox settings shared by every encoding: repeatable randomness, no comment, Vorbis quality.
set(LF_SOX_OGG --comment= -C 3)

# Narration: the Russian voice, the English voice and, for slide tales, one clip per slide
# of the Russian text (the slide reader plays these in both languages).
function(_lf_narrate tale text voice base slide)
  set(wav ${LF_MEDIA_WORK}/${tale}-${base}.wav)
  set(ogg audio/${tale}/${base}.ogg)
  set(words audio/${tale}/${base}.words.json)
  set(slide_args)
  if(NOT slide STREQUAL "")
    set(slide_args --slide ${slide})
  endif()
  file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR}/data ${text})
  if(LF_ESPEAK_FOUND)
    set(speak lf_narrate --voice ${voice} --text ${text} --name ${shown} ${slide_args}
              --wav ${wav} --words ${LF_PACK_DIR}/${words})
    set(deps lf_narrate)
  else()
    lf_pack_missing_tool_command(speak "espeak-ng library" libespeak-ng-dev)
    set(deps)
  endif()
  # Encoded beside the recording, then moved: a failed step leaves nothing half-made.
  _lf_media_tool(encode LF_SOX sox sox
    ${LF_SOX} -R ${wav} ${LF_SOX_OGG} ${wav}.ogg gain -n -1)
  lf_pack_add_generated("narration ${tale} ${base}"
    OUTPUTS ${ogg} ${words}
    COMMAND ${speak}
    COMMAND ${encode}
    COMMAND ${CMAKE_COMMAND} -E rename ${wav}.ogg ${LF_PACK_DIR}/${ogg}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${wav}
    DEPENDS ${text} ${deps})
endfunction()

foreach(tale IN LISTS LF_TALES)
  set(ru ${CMAKE_SOURCE_DIR}/data/texts/${tale}.txt)
  set(en "${CMAKE_SOURCE_DIR}/data/texts/${tale} eng.txt")
  _lf_narrate(${tale} ${ru} ru voice-ru "")
  _lf_narrate(${tale} ${en} en voice-en "")
  # The slide count is read here, so a text gaining a slide configures again.
  if(EXISTS ${ru})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ru})
    file(READ ${ru} body)
    string(REGEX MATCHALL "<slide>" markers "${body}")
    list(LENGTH markers count)
    if(count GREATER 0)
      foreach(i RANGE ${count})
        math(EXPR n "${i} + 1")
        _lf_narrate(${tale} ${ru} ru slide-${n} ${i})
      endforeach()
    endif()
  endif()
endforeach()

# Music: loops built from chords and arpeggios, see music.py for the pieces.
set(LF_MUSIC menu card-1 card-2 card-3 reading-1 reading-2 reading-3 click)
foreach(piece IN LISTS LF_MUSIC)
  _lf_media_tool(make LF_SOX sox sox
    Python3::Interpreter ${LF_MEDIA_DIR}/music.py --sox ${LF_SOX} --piece ${piece}
    --work ${LF_MEDIA_WORK}/music-${piece} --out ${LF_PACK_DIR}/music/${piece}.ogg)
  lf_pack_add_generated("music ${piece}"
    OUTPUTS music/${piece}.ogg
    COMMAND ${make}
    DEPENDS ${LF_MEDIA_DIR}/music.py)
endforeach()

# Videos: the intro (the title coming up in lamp light) and the menu video.
set(LF_VIDEO_PICTURES
  ${CMAKE_SOURCE_DIR}/data/pictures/intro/title-lamp.svg
  ${CMAKE_SOURCE_DIR}/data/pictures/tales/Kolobok/top.svg
  ${CMAKE_SOURCE_DIR}/data/pictures/tales/Repka/top.svg
  ${CMAKE_SOURCE_DIR}/data/pictures/tales/Masha/top.svg)
foreach(video intro menu)
  if(NOT LF_RSVG)
    lf_pack_missing_tool_command(make rsvg-convert librsvg2-bin)
  else()
    _lf_media_tool(make LF_FFMPEG ffmpeg ffmpeg
      Python3::Interpreter ${LF_MEDIA_DIR}/video.py --ffmpeg ${LF_FFMPEG} --rsvg ${LF_RSVG}
      --video ${video} --data ${CMAKE_SOURCE_DIR}/data --work ${LF_MEDIA_WORK}/video-${video}
      --out ${LF_PACK_DIR}/video/${video}.webm)
  endif()
  lf_pack_add_generated("video ${video}"
    OUTPUTS video/${video}.webm
    COMMAND ${make}
    DEPENDS ${LF_MEDIA_DIR}/video.py ${LF_VIDEO_PICTURES})
endforeach()
