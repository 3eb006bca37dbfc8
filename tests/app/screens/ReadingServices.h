#pragma once

// The services a reading screen leans on, as the first objects of a test scene: the music
// manager with its five sources (none playing on awake) and the text manager.
inline constexpr const char* kReadingServices = R"json(
    { "name": "Music",
      "components": [{ "type": "MusicManager", "fields": {
        "mainMenuMusic": { "ref": "Music/Menu" }, "secondScreenMusic": { "ref": "Music/Card" },
        "thirdScreenMusic": { "ref": "Music/Reading" }, "thirdScreenVoice": { "ref": "Music/Voice" },
        "clickSound": { "ref": "Music/Click" } } }],
      "children": [
        { "name": "Menu", "components": [{ "type": "AudioSource", "fields": { "playOnAwake": false } }] },
        { "name": "Card", "components": [{ "type": "AudioSource", "fields": { "playOnAwake": false } }] },
        { "name": "Reading", "components": [{ "type": "AudioSource", "fields": { "playOnAwake": false } }] },
        { "name": "Voice", "components": [{ "type": "AudioSource", "fields": { "playOnAwake": false } }] },
        { "name": "Click", "components": [{ "type": "AudioSource", "fields": { "playOnAwake": false } }] } ] },
    { "name": "Texts", "components": [{ "type": "TextManager" }] })json";
