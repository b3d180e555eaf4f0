// libpqxx 6.4 does not free libpq's result of a statement that failed because its connection
// was lost (about 2 KB each time). The tests that cut connections on purpose link this, so that
// LeakSanitizer reports only leaks of our own.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx\n"; }
