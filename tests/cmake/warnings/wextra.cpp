// -Wextra: a parameter never used.
int answer(int unused) { return 42; }
