// Compiles without a warning: the control for the other units.
int twice(int a) { return 2 * a; }
