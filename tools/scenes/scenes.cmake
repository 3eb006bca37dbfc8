# The generated scenes of the pack: the start scene and the main scene (build indexes 0 and 1
# in data/project.json). They depend on every committed file the generator reads, so a new
# card, preview or text rebuilds them.
set(LF_SCENES_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE lf_scene_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/records/cards/*.json
  ${CMAKE_SOURCE_DIR}/data/records/previews/*.json
  ${CMAKE_SOURCE_DIR}/data/records/sky/*.json
  ${CMAKE_SOURCE_DIR}/data/texts/*.txt)
lf_pack_add_generated("scenes"
  OUTPUTS scenes/main.scene.json scenes/start.scene.json
  COMMAND Python3::Interpreter ${LF_SCENES_DIR}/make_scenes.py
          --data ${CMAKE_SOURCE_DIR}/data --out ${LF_PACK_DIR}/scenes
  DEPENDS ${LF_SCENES_DIR}/make_scenes.py ${CMAKE_SOURCE_DIR}/tools/jsonc.py ${lf_scene_inputs})
