// Built into the test programs of the ThreadSanitizer build: the options every run of them needs,
// by ctest or by hand. A test stops at its first report, so that a child it forks never inherits a
// count of reports, which the sanitizer's _exit would make the child's exit code; races inside the
// text libraries are suppressed (the file says why).
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions='" DOLVEK_SOURCE_DIR "/tests/tsan-suppressions.txt'";
}
