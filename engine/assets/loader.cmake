# Downloads (libcurl) and their checks (SHA-256 from OpenSSL's libcrypto) for the content loader.
pkg_check_modules(LF_LOADER REQUIRED IMPORTED_TARGET libcurl libcrypto)
target_link_libraries(lf_engine PUBLIC PkgConfig::LF_LOADER)
