/*
 * Tells a slider whether it controls music or voice.
 */
#pragma once

enum class SoundTypes { Music = 0, Voice = 1 };
