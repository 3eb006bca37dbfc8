# Sound and video: libsndfile for audio files, FFmpeg for video decoding and resampling.
pkg_check_modules(LF_MEDIA REQUIRED IMPORTED_TARGET
  sndfile libavformat libavcodec libswscale libavutil libswresample)
target_link_libraries(lf_engine PUBLIC PkgConfig::LF_MEDIA)
