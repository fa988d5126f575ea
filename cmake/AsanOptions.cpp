// The AddressSanitizer settings every program of the project starts with (compiled into the
// client and the test programs; empty in other builds).
#if defined(__SANITIZE_ADDRESS__)  // GCC's name for an AddressSanitizer build
#define SELFSERVICE_ASAN 1
#elif defined(__has_feature)  // Clang's
#if __has_feature(address_sanitizer)
#define SELFSERVICE_ASAN 1
#endif
#endif

#if defined(SELFSERVICE_ASAN)
// Libraries loaded with dlopen (the web view engine module, libcurl at its first call) get
// their thread-local blocks allocated dynamically; the leak checker's walk of such blocks
// crashes in this toolchain's sanitizer runtime at exit. The leak check itself stays on.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
